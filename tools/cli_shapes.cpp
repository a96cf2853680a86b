// knotwork-cli lattice SHAPE ARGS… [-o FILE.bytes]
// knotwork-cli mesh SHAPE ARGS… -o FILE.obj
//
// `lattice` prints a fresh lattice as the JSON of `dump` (or writes it as a
// level file); `mesh` writes the solid surface mesh of a shape as a Wavefront
// OBJ file to look at in any 3D viewer. Every shape takes its builder's own
// arguments, in the builder's order.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "cli.h"
#include "core/log.h"
#include "core/mesh.h"
#include "knot_list_json.h"
#include "model/knot_list.h"
#include "model/file_store.h"
#include "model/knot_list_save_system.h"
#include "shapes/cube_mesh_creator.h"
#include "shapes/cuboid_mesh_generator.h"
#include "shapes/mesh_obj.h"
#include "shapes/octahedon_mesh_creator.h"
#include "shapes/plane_mesh_generator.h"
#include "shapes/prisma_mesh_creator.h"
#include "shapes/pyramid_mesh_creator.h"
#include "shapes/shape_arguments.h"
#include "shapes/torus_mesh_creator.h"

namespace knotwork::cli {
namespace {

// A designer's tool should answer within seconds, not run out of memory or
// search for hours: refuse what a level never needs.
constexpr double kMaxKnots = 5'000'000;     // any lattice
// The limit is inclusive. A surface cube of size 100 counts 58,808 knots and passes, size 101
// counts 60,002 and is refused; with --inside the largest size is 39 (59,319 knots).
constexpr double kMaxCubeKnots = 60'000;    // the cube tests every pair of knots
// Also inclusive: a 4 by 5 plane still gets a mesh, a 3 by 7 one does not.
constexpr double kMaxPlaneMeshKnots = 20;   // the plane mesh searches every cycle

namespace sa = shape_arguments;

// One positional argument. Its place in Shape::params is the index k that the table's lambdas pass
// to Args::Int and Args::Float, so reordering a list of params means renumbering those calls.
struct Param {
  const char* name;
  const char* help;
  // Decides which parser CheckRanges uses, so it must agree with the Int or Float call the shape's
  // lambdas make for the same index.
  bool whole;  // int, else float
  sa::Range range;
};

// The arguments of one call, as typed, parsed on use so every message names
// the argument it is about.
class Args {
 public:
  // Keeps references to both vectors, so they must outlive the object. AddShape meets this with
  // the static shape table and a value vector owned by its callback.
  Args(const std::vector<Param>& params, const std::vector<std::string>& raw, bool inside)
      : params_(params), raw_(raw), inside_(inside) {}

  // Parses the whole text or fails: "4x" stops after the 4, leaves end short of the text's end and
  // is refused, as is an empty string. Overflow is tested first to get its own message. The range
  // is not checked here, only named in the messages; CheckRanges does the check.
  int Int(size_t k) const {
    int value = 0;
    const std::string& s = raw_.at(k);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range)
      throw CommandError(std::string(params_[k].name) + " is out of range: " + s + " (" + Allowed(k) + ")");
    if (ec != std::errc() || end != s.data() + s.size())
      throw CommandError(std::string(params_[k].name) + " must be " + Allowed(k) + ", not '" + s + "'");
    return value;
  }

  // Same contract as Int. from_chars also accepts words such as "inf" and "nan", so a successful
  // parse does not mean the value is a usable length or angle.
  float Float(size_t k) const {
    float value = 0;
    const std::string& s = raw_.at(k);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range)
      throw CommandError(std::string(params_[k].name) + " is out of range: " + s + " (" + Allowed(k) + ")");
    if (ec != std::errc() || end != s.data() + s.size())
      throw CommandError(std::string(params_[k].name) + " must be " + Allowed(k) + ", not '" + s + "'");
    return value;
  }

  // Every argument inside its range. Run after the builder, whose own
  // refusals (a negative cube size, a prism without sides) name the
  // builder's argument, and before anything is written.
  void CheckRanges() const {
    for (size_t k = 0; k < params_.size(); ++k) {
      // Parses the text again, as the kind the table declares, and widens it to double so one
      // range check serves both kinds. The first argument out of range, in table order, is the one
      // reported.
      const double v = params_[k].whole ? static_cast<double>(Int(k)) : static_cast<double>(Float(k));
      if (std::string p = sa::Problem(params_[k].name, v, params_[k].range); !p.empty()) throw CommandError(p);
    }
  }

  bool Inside() const { return inside_; }

 private:
  std::string Allowed(size_t k) const { return sa::Describe(params_[k].range); }
  const std::vector<Param>& params_;
  const std::vector<std::string>& raw_;
  bool inside_;
};

// One row of the shape table, shared by the lattice and mesh commands. The three functions read
// the same arguments by index: knotCount predicts the size from the numbers alone, then lattice or
// mesh does the building.
struct Shape {
  const char* name;
  const char* help;
  std::vector<Param> params;
  bool insideFlag = false;
  // Computed in double so that large factors cannot overflow an int before CheckSize compares
  // them. For example, an octahedron of height 3 gives 4 * 2 * 2 + 2 = 18 knots.
  std::function<double(const Args&)> knotCount;
  std::function<KnotLIst(const Args&)> lattice;
  std::function<MeshData(const Args&)> mesh;  // empty: no surface mesh for this shape
};

const Param kDistance{"D", "spacing between neighbouring knots", false, sa::kLength};

// Without the clamp two negative counts would multiply to a large positive one: -10000 by -10000
// would be refused as 100,000,000 knots. Counted as 0, they pass CheckSize and go on to the
// builder.
double Positive(double v) { return v > 0 ? v : 0; }

// The table is built on the first call and lives until the program ends. AddShape's callbacks
// depend on that, since they keep references to its rows.
const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"plane", "flat grid in the x-y plane",
       {{"W", "knots along x", true, sa::Count(1)}, {"H", "knots along y", true, sa::Count(1)}, kDistance}, false,
       [](const Args& a) { return Positive(a.Int(0)) * Positive(a.Int(1)); },
       [](const Args& a) { return KnotLIst::CreatePlane(a.Int(0), a.Int(1), a.Float(2)); },
       [](const Args& a) {
         // CheckSize has already run with the much larger lattice limit, so the mesh needs this
         // stricter test of its own, made before the lattice is built and the search starts.
         const double n = Positive(a.Int(0)) * Positive(a.Int(1));
         if (n > kMaxPlaneMeshKnots)
           throw CommandError("a plane mesh fills every cycle of the lattice, a search that grows exponentially; "
                              "planes of more than " + std::to_string(static_cast<int>(kMaxPlaneMeshKnots)) +
                              " knots are not supported");
         return PlaneMeshGenerator::GenereateMesh(KnotLIst::CreatePlane(a.Int(0), a.Int(1), a.Float(2)));
       }},
      {"cuboid", "solid block of knots, joined vertically on its four side faces",
       {{"X", "knots along x", true, sa::Count(1)},
        {"Y", "knots along y", true, sa::Count(1)},
        {"Z", "knots along z", true, sa::Count(1)},
        kDistance}, false,
       [](const Args& a) { return Positive(a.Int(0)) * Positive(a.Int(1)) * Positive(a.Int(2)); },
       [](const Args& a) { return KnotLIst::CreateCuboid(a.Int(0), a.Int(1), a.Int(2), a.Float(3)); },
       [](const Args& a) { return CuboidMeshGenerator::CreateMesh(a.Int(0), a.Int(1), a.Int(2), a.Float(3)); }},
      {"cube", "surface of a cube (with --inside: its whole volume)",
       {{"SIZE", "knots along each edge", true, sa::Count(1)}, kDistance}, true,
       [](const Args& a) {
         const double s = a.Int(0);
         // The surface is the volume minus the interior: size 4 gives 6 * 16 - 48 + 8 = 56, which
         // is 64 - 8. Below 3 there is no interior and the short formula fails (size 1 would give
         // 2), so the plain volume is used, with negative sizes counted as 0.
         return (a.Inside() || s < 3) ? Positive(s) * Positive(s) * Positive(s) : 6 * s * s - 12 * s + 8;
       },
       [](const Args& a) { return KnotLIst::CreateCube(a.Int(0), a.Float(1), a.Inside()); },
       [](const Args& a) {
         // The size goes in twice, once for the mesh creator and once for the lattice it works on;
         // the two must be the same number.
         return CubeMeshCreator::CreateMesh(a.Int(0), KnotLIst::CreateCube(a.Int(0), a.Float(1), a.Inside()));
       }},
      {"torus", "ring of small circles around the y axis",
       {{"RBIG", "radius of the big circle", false, sa::kLength},
        {"RSMALL", "radius of each small circle", false, sa::kLength},
        {"PER_SMALL_CIRCLE", "knots on each small circle", true, sa::Count(3)},
        {"SMALL_CIRCLES", "number of small circles", true, sa::Count(3)},
        {"OFFSET_RADIANS", "rotation of every small circle", false, sa::kAngle}},
       false,
       [](const Args& a) { return Positive(a.Int(2)) * Positive(a.Int(3)); },
       [](const Args& a) {
         return KnotLIst::CreateTorus(a.Float(0), a.Float(1), a.Int(2), a.Int(3), a.Float(4));
       },
       [](const Args& a) {
         return TorusMeshCreator::GenerateMesh(a.Float(0), a.Float(1), a.Int(2), a.Int(3), a.Float(4));
       }},
      {"prism", "stacked regular polygons, one side apart",
       {{"HEIGHT", "number of rings", true, sa::Count(1)},
        {"CIRCUMFERENCE", "knots per ring", true, sa::Count(3)},
        {"RADIUS", "ring radius", false, sa::kLength}},
       false,
       [](const Args& a) { return Positive(a.Int(0)) * Positive(a.Int(1)); },
       [](const Args& a) { return KnotLIst::CreatePrisma(a.Int(0), a.Int(1), a.Float(2)); },
       [](const Args& a) {
         // The mesh creator takes the knots per ring, which is argument 1, not the number of rings
         // in argument 0.
         return PrismaMeshCreator::CreateMesh(a.Int(1), KnotLIst::CreatePrisma(a.Int(0), a.Int(1), a.Float(2)));
       }},
      {"cylinder", "stacked circles with a free height step",
       {{"HEIGHT", "number of rings", true, sa::Count(1)},
        {"CIRCUMFERENCE", "knots per ring", true, sa::Count(3)},
        {"RADIUS", "ring radius", false, sa::kLength},
        {"HEIGHT_DISTANCE", "height step between rings", false, sa::kLength}},
       false,
       [](const Args& a) { return Positive(a.Int(0)) * Positive(a.Int(1)); },
       [](const Args& a) { return KnotLIst::CreateCylinder(a.Int(0), a.Int(1), a.Float(2), a.Float(3)); },
       [](const Args& a) {
         // A cylinder reuses the prism's mesh creator; the free height step reaches it through the
         // knot list passed in.
         return PrismaMeshCreator::CreateMesh(
             a.Int(1), KnotLIst::CreateCylinder(a.Int(0), a.Int(1), a.Float(2), a.Float(3)));
       }},
      {"ball", "a cube's surface grid pushed onto a sphere",
       {{"GRIDSIZE", "cells along each cube edge, at least 2", true, sa::Count(2)},
        {"RADIUS", "sphere radius", false, sa::kLength}}, false,
       [](const Args& a) { return 6.0 * a.Int(0) * a.Int(0) + 2; },
       [](const Args& a) { return KnotLIst::CreateNormalizedBall(a.Int(0), a.Float(1)); },
       nullptr},
      {"pyramid", "square pyramid; HEIGHT knots along a base edge",
       {{"HEIGHT", "knots along a base edge, also the number of rings", true, sa::Count(1)}, kDistance}, false,
       [](const Args& a) { return 2.0 * a.Int(0) * (a.Int(0) - 1.0) + 1; },
       [](const Args& a) { return KnotLIst::CreatePyramid(a.Int(0), a.Float(1)); },
       [](const Args& a) { return PyramidMeshCreator::CreateMesh(a.Int(0), a.Float(1)); }},
      {"octahedron", "double pyramid on one square; HEIGHT knots along its edge",
       {{"HEIGHT", "knots along an edge of the middle square", true, sa::Count(1)}, kDistance}, false,
       [](const Args& a) { return 4.0 * (a.Int(0) - 1.0) * (a.Int(0) - 1.0) + 2; },
       [](const Args& a) { return KnotLIst::CreateOctahedron(a.Int(0), a.Float(1)); },
       [](const Args& a) { return OctahedonMeshCreator::CreateMesh(a.Int(0), a.Float(1)); }},
  };
  return shapes;
}

// Runs before a builder allocates anything. Just the cube has its own lower limit, picked by name,
// so renaming that table row would silently give it the general one.
void CheckSize(const Shape& shape, const Args& args) {
  const double n = shape.knotCount(args);
  const double limit = std::string(shape.name) == "cube" ? kMaxCubeKnots : kMaxKnots;
  if (n > limit)
    throw CommandError(std::string(shape.name) + " of " + std::to_string(static_cast<long long>(n)) +
                       " knots is too large (at most " + std::to_string(static_cast<long long>(limit)) + ")");
}

// What the flags of one command write into. The command's -o and the chosen shape's --inside fill
// the same object, which the action reads afterwards.
struct Call {
  bool inside = false;
  std::string output;
};

// One sub-command per shape, positionals named after the builder's arguments.
// Positionals are taken as text and parsed here, so malformed numbers get one
// clear message naming the argument.
void AddShape(CLI::App* parent, const Shape& shape, const std::shared_ptr<Call>& call,
              std::function<void(const Shape&, const Args&)> action) {
  CLI::App* sub = parent->add_subcommand(shape.name, shape.help);
  // Sized in full before the options are bound, because each option keeps a reference to its
  // element; growing the vector later would leave those references dangling.
  auto values = std::make_shared<std::vector<std::string>>(shape.params.size());
  for (size_t k = 0; k < shape.params.size(); ++k)
    sub->add_option(shape.params[k].name, (*values)[k], shape.params[k].help)->required();
  if (shape.insideFlag) sub->add_flag("--inside", call->inside, "also place the interior knots");
  sub->fallthrough();  // -o belongs to the command above
  // The final callback runs once the whole command line has been processed, so an -o typed after
  // the shape's arguments is already stored in call. The shape is captured by reference and must
  // come from the static table.
  sub->final_callback([call, values, &shape, action] {
    const Args args(shape.params, *values, call->inside);
    CheckSize(shape, args);
    action(shape, args);
  });
}

// Through a temporary file and a rename: a full disk leaves the old file
// whole instead of a fragment of the new one.
void WriteText(const std::string& path, const std::string& text) {
  try {
    // A view of the text's own bytes, without a copy; it is valid for the length of this call
    // because text outlives it.
    file_store::WriteAtomically(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  } catch (const std::system_error& e) {
    throw CommandError(e.what());
  }
}

void RegisterLattice(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand("lattice", "Print a fresh lattice as JSON, or write it as a level file");
  cmd->require_subcommand(1);
  // One Call can serve all the shapes because require_subcommand(1) lets exactly one of them run.
  auto call = std::make_shared<Call>();
  cmd->add_option("-o,--output", call->output, "write a level file (.bytes) instead of printing JSON");
  for (const Shape& shape : Shapes())
    AddShape(cmd, shape, call, [call](const Shape& s, const Args& args) {
      const KnotLIst list = s.lattice(args);
      args.CheckRanges();
      // With no output path the JSON goes to stdout alone, without a summary line, so it can be
      // piped straight into a file that pack reads.
      if (call->output.empty()) {
        std::fputs(KnotListToJson(list).c_str(), stdout);
        return;
      }
      WriteLevelFile(list, call->output);
      std::printf("wrote %s: %zu knots\n", call->output.c_str(), list.knots.size());
    });
}

void RegisterMesh(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand("mesh", "Write the surface mesh of a shape as a Wavefront OBJ file");
  cmd->require_subcommand(1);
  auto call = std::make_shared<Call>();
  // Required here, unlike in lattice: a mesh has no form that is printed to stdout.
  cmd->add_option("-o,--output", call->output, "the OBJ file to write")->required();
  for (const Shape& shape : Shapes()) {
    AddShape(cmd, shape, call, [call](const Shape& s, const Args& args) {
      // The ball is registered although its mesh function is empty, so a user reads this reason
      // instead of a complaint about an unknown sub-command. Calling the empty function would
      // throw std::bad_function_call.
      if (!s.mesh) throw CommandError(std::string("there is no surface mesh for the ") + s.name);
      const MeshData mesh = s.mesh(args);
      args.CheckRanges();
      // The whole OBJ text is built in memory after the range check, so arguments that are refused
      // leave an existing output file alone.
      WriteText(call->output, MeshToObj(mesh, s.name));
      std::printf("wrote %s: %zu vertices, %zu triangles\n", call->output.c_str(), mesh.VertexCount(),
                  mesh.TriangleCount());
    });
  }
}

}  // namespace

KNOTWORK_CLI_COMMAND(RegisterLattice);
KNOTWORK_CLI_COMMAND(RegisterMesh);

}  // namespace knotwork::cli
