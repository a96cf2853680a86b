/*
 * Turns a shape name with settings, given as words, a TOML table, a puzzle code or a size and
 * colour choice, into a puzzle drawn from a seed. A PuzzleRecipe points into the static table of
 * Types() and keeps its settings as a flat vector of doubles, in the order the shape's field
 * lambda lists them. RecipeGeneration hands them to a factory and runs it one attempt per Step on
 * its own random engine. PuzzleJob drives Step from a worker thread or in slices from Poll.
 * Offers() limits the sizes and colour counts a short code may ask for.
 */
#include "generation/recipe.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <toml++/toml.h>

#include "core/random.h"
#include "generation/cube_knot_list_factory.h"
#include "generation/cuboid_factory.h"
#include "generation/cylinder_knot_list_factory.h"
#include "generation/factory_support.h"
#include "generation/octahedon_knot_list_factory.h"
#include "generation/plane_knot_list_factory.h"
#include "generation/prisma_knot_list_factory.h"
#include "generation/pyramid_knot_list_factory.h"
#include "generation/sphere_knot_list_factory.h"
#include "generation/torus_knot_list_factory.h"
#include "shapes/cube_mesh_creator.h"
#include "shapes/cuboid_mesh_generator.h"
#include "shapes/octahedon_mesh_creator.h"
#include "shapes/prisma_mesh_creator.h"
#include "shapes/pyramid_mesh_creator.h"
#include "shapes/torus_mesh_creator.h"

namespace knotwork {

namespace {

// The knot and rod drawings are made for this spacing.
constexpr float kSpacing = 2.0f;
constexpr float kPi = 3.14159265f;
// The choice a player makes: the shape's main count and the colours.
constexpr int kMinSize = 1, kMaxSize = 40;
constexpr int kMinColors = 1, kMaxColors = 64;

enum class Kind { Int, Float, Bool };

// One field's name, type and accepted range, as ParseValue checks it and RangeText words it. Both
// bounds are allowed unless positive is set: Length gives 0 to 10000 with positive, so 0 is
// refused and 10000 passes.
struct FieldDef {
  std::string name;
  Kind kind;
  double lo, hi;
  bool positive;  // a float that must be greater than lo (0), not equal
  bool lattice;   // an argument of the shape builder
};

// Walks a factory's designer-set fields in order; each shape lists them once.
class Visitor {
 public:
  virtual ~Visitor() = default;
  // Members come by reference so that a single field list serves both directions: Describe reads
  // them and Write sets them.
  virtual void Int(const char* name, int& member, int lo, int hi, bool lattice = false) = 0;
  virtual void Float(const char* name, float& member, float lo, float hi, bool positive, bool lattice = false) = 0;
  virtual void Bool(const char* name, bool& member) = 0;
  // The usual ranges, by what the field means.
  void Count(const char* name, int& m, int lo = 1) { Int(name, m, lo, 200, true); }
  // Flagged as lattice, so Init takes its starting value from the game layout rather than the
  // factory's default.
  void Length(const char* name, float& m) { Float(name, m, 0, 10000, true, true); }
  void Steps(const char* name, int& m) { Int(name, m, 0, 100000000); }
  void Colours(const char* name, int& m) { Int(name, m, 0, 10000); }
  // At least 1, because a factory with no attempts could only throw.
  void Attempts(int& m) { Int("maximumAttempts", m, 1, 1000000); }
};

// Records definitions and current values side by side: position i in defs and in values is the
// same field. The recipe's values_ and ShapeRecipeType::Index rely on that shared position.
class Describe : public Visitor {
 public:
  std::vector<FieldDef> defs;
  std::vector<double> values;
  void Int(const char* n, int& m, int lo, int hi, bool lattice) override {
    defs.push_back({n, Kind::Int, double(lo), double(hi), false, lattice});
    values.push_back(m);
  }
  void Float(const char* n, float& m, float lo, float hi, bool positive, bool lattice) override {
    defs.push_back({n, Kind::Float, lo, hi, positive, lattice});
    values.push_back(m);
  }
  void Bool(const char* n, bool& m) override {
    defs.push_back({n, Kind::Bool, 0, 1, false, false});
    // Booleans travel as 1 or 0 so that one vector of doubles can hold every kind of field; Write
    // turns any non-zero value back into true.
    values.push_back(m ? 1 : 0);
  }
};

// The reverse of Describe: hands the values out by position, one per visited field. The vector
// must therefore come from the same field list; a shorter one makes at() throw std::out_of_range.
class Write : public Visitor {
 public:
  explicit Write(const std::vector<double>& v) : values(v) {}
  // Held by reference, so the vector has to outlive the visitor; From keeps to this by using a
  // local Write.
  const std::vector<double>& values;
  size_t at = 0;
  void Int(const char*, int& m, int, int, bool) override { m = static_cast<int>(values.at(at++)); }
  void Float(const char*, float& m, float, float, bool, bool) override { m = static_cast<float>(values.at(at++)); }
  void Bool(const char*, bool& m) override { m = values.at(at++) != 0; }
};

// The cast back to float matters for text: 0.1 was stored as the double nearest to the float 0.1,
// and only as a float does it print as 0.1 again.
std::string FormatValue(Kind kind, double v) {
  switch (kind) {
    case Kind::Int: return std::to_string(static_cast<long long>(v));
    case Kind::Bool: return v != 0 ? "true" : "false";
    case Kind::Float: return detail::FloatText(static_cast<float>(v));
  }
  return {};
}

// Used for error messages only. A Length field, for example, reads "a number greater than 0 and at
// most 10000".
std::string RangeText(const FieldDef& d) {
  if (d.kind == Kind::Bool) return "true or false";
  const std::string lo = FormatValue(d.kind, d.lo), hi = FormatValue(d.kind, d.hi);
  if (d.kind == Kind::Int) return "a whole number from " + lo + " to " + hi;
  if (d.positive) return "a number greater than " + lo + " and at most " + hi;
  return "a number from " + lo + " to " + hi;
}

// Reads one value; the message names the field and what it takes.
double ParseValue(const FieldDef& d, const std::string& s) {
  // Built before parsing because every refusal below throws this same text.
  const std::string bad = d.name + " must be " + RangeText(d) + ", not '" + s + "'";
  if (d.kind == Kind::Bool) {
    if (s == "true" || s == "1") return 1;
    if (s == "false" || s == "0") return 0;
    throw std::invalid_argument(bad);
  }
  if (d.kind == Kind::Int) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) throw std::invalid_argument(bad);
    // The end test refuses trailing text such as "5x", and from_chars itself takes no leading
    // space or plus sign.
    if (ec != std::errc() || end != s.data() + s.size()) throw std::invalid_argument(bad);
    if (double(v) < d.lo || double(v) > d.hi) throw std::invalid_argument(bad);
    return double(v);
  }
  // strtof, not from_chars: the browser's library has no float from_chars.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) throw std::invalid_argument(bad);
  // strtof sets errno on a range error but does not clear it on success, so an old value would
  // make a good number look out of range.
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // Overflow such as 1e99 sets ERANGE, "2.5x" leaves end short of the terminator, and isfinite
  // refuses "inf" and "nan", which strtof accepts as words.
  if (errno == ERANGE || end != s.c_str() + s.size() || !std::isfinite(v)) throw std::invalid_argument(bad);
  if (v < d.lo || v > d.hi || (d.positive && v <= d.lo)) throw std::invalid_argument(bad);
  return v;
}

}  // namespace

namespace detail {

// One shape: its fields, its game layout, its lattice, surface and factory.
struct ShapeRecipeType {
  std::string name, title;
  std::vector<std::string> aliases;
  // The display names and fields that SetArguments expects, in order.
  ShapeArguments arguments;
  // Filled by Init and not changed afterwards; every values vector of this shape is indexed like
  // it.
  std::vector<FieldDef> defs;
  std::vector<double> fresh;
  // Virtual because the table in Types() owns Shape<F> objects through pointers to this base.
  virtual ~ShapeRecipeType() = default;

  // A linear search that returns -1 for an unknown name. Callers have to test for it before using
  // the result as an index, unless the name comes from the shape's own argument list.
  int Index(const std::string& field) const {
    for (size_t i = 0; i < defs.size(); ++i)
      if (defs[i].name == field) return static_cast<int>(i);
    return -1;
  }
  // Returns a complete values vector for a size and colour count, in the order of defs.
  virtual std::vector<double> Choice(int size, int colors) const = 0;
  virtual std::unique_ptr<AbstractKnotListFactory> Make(const std::vector<double>& values) const = 0;
  // The factory must be one that Make of this same shape returned, as the override casts it
  // without a check.
  virtual void LimitAttempts(AbstractKnotListFactory& f, int attempts) const = 0;
  virtual KnotLIst Lattice(const std::vector<double>& values) const = 0;
  // May return null: the plane and the ball have no surface function, and a cube below size 2 gets
  // none.
  virtual std::shared_ptr<MeshData> Surface(const std::vector<double>& values, const KnotLIst& lattice) const = 0;
  // The recipe, not the factory, asks for one solution (the cylinder).
  virtual bool RecipeChecksUniqueness(const std::vector<double>& values) const = 0;
};

}  // namespace detail

namespace {

using detail::ShapeRecipeType;

// A factory plus the one recipe-level field some shapes add.
template <typename F>
struct Holder {
  F f;
  // Kept outside the factory because the cylinder's factory has no such member; the cylinder's
  // field list is the one that exposes it.
  bool onlyOne = false;
};

// Binds one factory class to the lambdas that describe it and hides the class behind
// ShapeRecipeType, so that shapes with different factories fit in one table. Each operation first
// turns the flat values back into a real F through From, then calls the matching lambda.
template <typename F>
struct Shape : ShapeRecipeType {
  // The order of the visitor calls in this lambda fixes the index of each value, so describing and
  // writing must both go through it.
  std::function<void(Holder<F>&, Visitor&)> fields;
  std::function<void(Holder<F>&, int size, int colors)> choice;
  std::function<KnotLIst(const F&)> lattice;
  std::function<std::shared_ptr<MeshData>(const F&, const KnotLIst&)> surface;
  // Together with Holder::onlyOne this moves the single-solution check from the factory to
  // RecipeGeneration::Step.
  bool recipeUnique = false;

  // Needs fields and choice to be set already. It reads an untouched factory to learn the
  // definitions and defaults, then builds the values that Fresh hands out.
  void Init() {
    Holder<F> h;
    Describe d;
    fields(h, d);
    defs = d.defs;
    // A fresh factory, but with the lattice laid out as in the game, so an
    // argument left out is a sensible one rather than 0.
    const std::vector<double> laid = Choice(4, 4);
    fresh = d.values;
    // Both vectors come from the same field list, so index i means the same field in each. For a
    // cuboid, width becomes 4 and heigth 2 from the layout, while timeoutNumber stays at its
    // default of 0.
    for (size_t i = 0; i < defs.size(); ++i)
      if (defs[i].lattice || defs[i].name == "size" || defs[i].name == "colors") fresh[i] = laid[i];
  }
  // Starts from a default factory and overwrites each listed field, so the result depends on the
  // values alone.
  Holder<F> From(const std::vector<double>& values) const {
    Holder<F> h;
    Write w(values);
    fields(h, w);
    return h;
  }
  // Lays out a throwaway holder and reads it back with Describe. Fields the choice does not touch
  // keep the factory's default, such as the prism's radius of 0, which ParseValue would refuse but
  // which enters here unparsed.
  std::vector<double> Choice(int size, int colors) const override {
    Holder<F> h;
    choice(h, size, colors);
    Describe d;
    fields(h, d);
    return d.values;
  }
  // Copies out the factory only; onlyOne is left behind, so the caller has to ask
  // RecipeChecksUniqueness for it separately.
  std::unique_ptr<AbstractKnotListFactory> Make(const std::vector<double>& values) const override {
    return std::make_unique<F>(From(values).f);
  }
  void LimitAttempts(AbstractKnotListFactory& f, int attempts) const override {
    static_cast<F&>(f).maximumAttempts = attempts;
  }
  KnotLIst Lattice(const std::vector<double>& values) const override { return lattice(From(values).f); }
  // An unset std::function throws when called, so its presence is tested first and null stands for
  // a shape without a surface.
  std::shared_ptr<MeshData> Surface(const std::vector<double>& values, const KnotLIst& l) const override {
    return surface ? surface(From(values).f, l) : nullptr;
  }
  bool RecipeChecksUniqueness(const std::vector<double>& values) const override {
    return recipeUnique && From(values).onlyOne;
  }
};

template <typename F>
std::unique_ptr<ShapeRecipeType> MakeShape(Shape<F> s) {
  auto p = std::make_unique<Shape<F>>(std::move(s));
  // Init has to run before the shape is handed out, since Index, Words and Fresh all read what it
  // fills in.
  p->Init();
  return p;
}

std::shared_ptr<MeshData> Mesh(MeshData m) { return std::make_shared<MeshData>(std::move(m)); }

// The torus keeps about the other shapes' knot spacing: the tube's circle
// holds `size` knots, the ring twice as many circles.
void TorusChoice(TorusKnotListFactory& f, int size) {
  f.knotsPerSmallCircle = std::max(3, size);
  f.knotsPerBigCircle = std::max(3, 2 * size);
  // Radius from circumference: at size 4 the tube has 4 knots spaced 2 apart, so 8 / 6.283 gives
  // about 1.27. The ring's 8 circles add 16 / 6.283, for a big radius of about 3.82, which leaves
  // the inner side 16 long, again 2 per step.
  f.radiusSmallCircle = kSpacing * static_cast<float>(f.knotsPerSmallCircle) / (2 * kPi);
  // The inner side of the ring has the shortest steps between circles.
  f.radiusBigCircle = f.radiusSmallCircle + kSpacing * static_cast<float>(f.knotsPerBigCircle) / (2 * kPi);
  f.smallCircleAngleOffset = 0;
}

// Repeats the calculation in PrismaKnotListFactory::CreateKnotList. If the two drifted apart, the
// recipe's lattice and surface would no longer fit the generated knots.
float PrismRadius(const PrismaKnotListFactory& f) {
  return f.useRadius ? f.radius : (f.distance * 0.5f) / std::sin(3.1415927f / static_cast<float>(f.circumference));
}

// Menu order.
const std::vector<std::unique_ptr<ShapeRecipeType>>& Types() {
  // Built once, on first use, and kept for the rest of the program. Recipes store plain pointers
  // into this table and compare them for equality, so entries must not be moved or replaced.
  static const std::vector<std::unique_ptr<ShapeRecipeType>> types = [] {
    std::vector<std::unique_ptr<ShapeRecipeType>> t;
    {
      Shape<PlaneKnotListFactory> s;
      s.name = s.title = "plane";
      // Pairs of display name and field name; SetArguments reads its values in this order, and
      // each field name must also appear in the field list below.
      s.arguments = {"plane", "PlaneKnotListFactory", {{"W", "width"}, {"H", "heigth"}, {"D", "distance"}}, false};
      s.fields = [](Holder<PlaneKnotListFactory>& h, Visitor& v) {
        auto& f = h.f;
        v.Count("heigth", f.heigth);
        v.Count("width", f.width);
        v.Length("distance", f.distance);
        v.Steps("timeOut", f.timeOut);
        v.Steps("minimumLength", f.minimumLength);
        v.Bool("colorize", f.colorize);
        v.Bool("minimizeColor", f.minimizeColor);
        v.Colours("minimumColors", f.minimumColors);
        v.Bool("fullColor", f.fullColor);
        v.Bool("OnlyOneSolution", f.OnlyOneSolution);
        v.Attempts(f.maximumAttempts);
      };
      s.choice = [](Holder<PlaneKnotListFactory>& h, int size, int colors) {
        auto& f = h.f;
        // One size gives a square, so size 5 asks for 25 knots; width and heigth can still be set
        // apart afterwards.
        f.width = f.heigth = size;
        f.distance = kSpacing;
        // Each step of the fill lays one line; a large plane needs more
        // steps than a small one to cover every knot.
        f.timeOut = std::max(1000, 10 * size * size);
        f.minimumLength = 3;
        f.colorize = f.minimizeColor = f.fullColor = f.OnlyOneSolution = true;
        // This is where merging stops, not an exact demand: a fill that starts with fewer lines
        // keeps its lower count.
        f.minimumColors = colors;
        f.maximumAttempts = 300;
      };
      s.lattice = [](const PlaneKnotListFactory& f) { return KnotLIst::CreatePlane(f.width, f.heigth, f.distance); };
      t.push_back(MakeShape(std::move(s)));
    }
    {
      Shape<CubeKnotListFactory> s;
      s.name = s.title = "cube";
      s.arguments = {"cube", "CubeKnotListFactory", {{"SIZE", "size"}, {"D", "distance"}}, true};
      s.fields = [](Holder<CubeKnotListFactory>& h, Visitor& v) {
        auto& f = h.f;
        v.Count("size", f.size);
        v.Bool("inside", f.inside);
        v.Length("distance", f.distance);
        v.Steps("timeoutNumber", f.timeoutNumber);
        v.Bool("colorize", f.colorize);
        v.Steps("minimumLength", f.minimumLength);
        v.Bool("combineColors", f.combineColors);
        v.Colours("minimumColors", f.minimumColors);
        v.Colours("maximumColors", f.maximumColors);
        v.Bool("OnlyOneSolution", f.OnlyOneSolution);
        v.Attempts(f.maximumAttempts);
      };
      s.choice = [](Holder<CubeKnotListFactory>& h, int size, int colors) {
        auto& f = h.f;
        f.size = size;
        f.distance = kSpacing;
        f.timeoutNumber = 1000;
        f.colorize = f.combineColors = f.OnlyOneSolution = true;
        f.minimumLength = 3;
        // With both limits equal, merging stops at the chosen count and anything above it is
        // refused. A fill that starts below the count still passes, so the choice is an upper
        // limit rather than an exact number.
        f.minimumColors = f.maximumColors = colors;
        f.maximumAttempts = 300;
      };
      s.lattice = [](const CubeKnotListFactory& f) { return KnotLIst::CreateCube(f.size, f.distance, f.inside); };
      s.surface = [](const CubeKnotListFactory& f, const KnotLIst& l) -> std::shared_ptr<MeshData> {
        // A cube of a single knot gets null, and SurfaceMesh passes that on without an error line.
        return f.size >= 2 ? Mesh(CubeMeshCreator::CreateMesh(f.size, l)) : nullptr;
      };
      t.push_back(MakeShape(std::move(s)));
    }
    {
      Shape<CuboidFactory> s;
      s.name = s.title = "cuboid";
      s.arguments = {"cuboid", "CuboidFactory", {{"X", "width"}, {"Y", "heigth"}, {"Z", "length"}, {"D", "distance"}}, false};
      s.fields = [](Holder<CuboidFactory>& h, Visitor& v) {
        auto& f = h.f;
        v.Count("width", f.width);
        v.Count("length", f.length);
        v.Count("heigth", f.heigth);
        // Still takes a place in the values and can be named in a recipe, though it changes
        // nothing in the puzzle.
        v.Bool("inside", f.inside);
        v.Length("distance", f.distance);
        v.Steps("timeoutNumber", f.timeoutNumber);
        v.Bool("colorize", f.colorize);
        v.Steps("minimumLength", f.minimumLength);
        v.Bool("combineColors", f.combineColors);
        v.Colours("minimumColors", f.minimumColors);
        v.Colours("maximumColors", f.maximumColors);
        v.Bool("OnlyOneSolution", f.OnlyOneSolution);
        v.Attempts(f.maximumAttempts);
      };
      s.choice = [](Holder<CuboidFactory>& h, int size, int colors) {
        auto& f = h.f;
        f.width = f.length = size;
        // The game's cuboid always has two layers: size 4 gives a block of 4 x 2 x 4 knots. Other
        // heights need heigth set by name.
        f.heigth = 2;
        f.distance = kSpacing;
        f.timeoutNumber = 1000;
        f.colorize = f.combineColors = f.OnlyOneSolution = true;
        f.minimumLength = 3;
        f.minimumColors = f.maximumColors = colors;
        f.maximumAttempts = 300;
      };
      s.lattice = [](const CuboidFactory& f) { return KnotLIst::CreateCuboid(f.width, f.heigth, f.length, f.distance); };
      s.surface = [](const CuboidFactory& f, const KnotLIst&) {
        return Mesh(CuboidMeshGenerator::CreateMesh(f.width, f.heigth, f.length, f.distance));
      };
      t.push_back(MakeShape(std::move(s)));
    }
    {
      Shape<PrismaKnotListFactory> s;
      s.name = s.title = "prism";
      s.arguments = {"prism", "PrismaKnotListFactory", {{"HEIGHT", "heigth"}, {"CIRCUMFERENCE", "circumference"}, {"RADIUS", "radius"}}, false};
      s.aliases = {"prisma"};
      s.fields = [](Holder<PrismaKnotListFactory>& h, Visitor& v) {
        auto& f = h.f;
        // Three is the fewest corners a polygon can have, hence the raised lower bound.
        v.Count("circumference", f.circumference, 3);
        v.Count("heigth", f.heigth);
        v.Bool("useRadius", f.useRadius);
        v.Length("radius", f.radius);
        v.Length("distance", f.distance);
        v.Bool("colorize", f.colorize);
        v.Bool("minimizeColor", f.minimizeColor);
        v.Colours("minimumColors", f.minimumColors);
        v.Bool("fullColor", f.fullColor);
        v.Bool("OnlyOneSolution", f.OnlyOneSolution);
        v.Attempts(f.maximumAttempts);
      };
      s.choice = [](Holder<PrismaKnotListFactory>& h, int size, int colors) {
        auto& f = h.f;
        // Size 4 gives six sides and four layers; the max keeps three sides for the smallest
        // sizes.
        f.circumference = std::max(3, size + 2);
        f.heigth = size;
        // With this off, radius stays 0 and is ignored; six sides of length 2 work out to a radius
        // of 2.
        f.useRadius = false;
        f.distance = kSpacing;
        f.colorize = f.minimizeColor = f.fullColor = f.OnlyOneSolution = true;
        f.minimumColors = colors;
        f.maximumAttempts = 300;
      };
      s.lattice = [](const PrismaKnotListFactory& f) {
        return KnotLIst::CreatePrisma(f.heigth, f.circumference, PrismRadius(f));
      };
      s.surface = [](const PrismaKnotListFactory& f, const KnotLIst& l) {
        return Mesh(PrismaMeshCreator::CreateMesh(f.circumference, l));
      };
      t.push_back(MakeShape(std::move(s)));
    }
    {
      Shape<CylinderKnotListFactory> s;
      s.name = s.title = "cylinder";
      s.arguments = {"cylinder", "CylinderKnotListFactory", {{"HEIGHT", "heigth"}, {"CIRCUMFERENCE", "circumference"}, {"RADIUS", "radius"}, {"HEIGHT_DISTANCE", "heigthDistance"}}, false};
      // Tells RecipeGeneration to run the solution check itself after each factory call.
      s.recipeUnique = true;
      s.fields = [](Holder<CylinderKnotListFactory>& h, Visitor& v) {
        auto& f = h.f;
        v.Count("circumference", f.circumference, 3);
        v.Count("heigth", f.heigth);
        v.Length("radius", f.radius);
        v.Length("heigthDistance", f.heigthDistance);
        // Has the same name as the recipe's own colour count, so PuzzleRecipe::Set updates both
        // and Words writes it once.
        v.Colours("colors", f.colors);
        v.Bool("preferLongerConnection", f.preferLongerConnection);
        v.Attempts(f.maximumAttempts);
        // The factory checks no uniqueness; the recipe asks again instead.
        v.Bool("OnlyOneSolution", h.onlyOne);
      };
      s.choice = [](Holder<CylinderKnotListFactory>& h, int size, int colors) {
        auto& f = h.f;
        f.circumference = std::max(3, 2 * size);
        f.heigth = size;
        // Spaces the knots 2 apart along the circle: size 3 has 6 around, so 12 / 6.283 gives a
        // radius of about 1.91.
        f.radius = kSpacing * static_cast<float>(f.circumference) / (2 * kPi);
        f.heigthDistance = kSpacing;
        f.colors = colors;
        f.preferLongerConnection = true;
        f.maximumAttempts = 300;
        h.onlyOne = true;
      };
      s.lattice = [](const CylinderKnotListFactory& f) {
        return KnotLIst::CreateCylinder(f.heigth, f.circumference, f.radius, f.heigthDistance);
      };
      s.surface = [](const CylinderKnotListFactory& f, const KnotLIst& l) {
        return Mesh(PrismaMeshCreator::CreateMesh(f.circumference, l));
      };
      t.push_back(MakeShape(std::move(s)));
    }
    {
      Shape<SphereKnotListFactory> s;
      s.name = s.title = "ball";
      s.arguments = {"ball", "SphereKnotListFactory", {{"GRIDSIZE", "gridSize"}, {"RADIUS", "radius"}}, false};
      s.aliases = {"sphere"};
      s.fields = [](Holder<SphereKnotListFactory>& h, Visitor& v) {
        auto& f = h.f;
        v.Count("gridSize", f.gridSize, 2);
        v.Length("radius", f.radius);
        v.Steps("timeoutNumber", f.timeoutNumber);
        v.Bool("colorize", f.colorize);
        v.Steps("minimumLength", f.minimumLength);
        v.Bool("minimizeColor", f.minimizeColor);
        v.Colours("maxColors", f.maxColors);
        v.Bool("OnlyOneSolution", f.OnlyOneSolution);
        v.Attempts(f.maximumAttempts);
      };
      s.choice = [](Holder<SphereKnotListFactory>& h, int size, int colors) {
        auto& f = h.f;
        // Matches the lower bound in the field list, so that size 1 still gives a grid that can be
        // written out and parsed again.
        f.gridSize = std::max(2, size);
        f.radius = kSpacing * static_cast<float>(f.gridSize) * 0.55f;
        f.timeoutNumber = 1000;
        f.colorize = f.minimizeColor = f.OnlyOneSolution = true;
        f.minimumLength = 3;
        f.maxColors = colors;
        f.maximumAttempts = 300;
      };
      s.lattice = [](const SphereKnotListFactory& f) { return KnotLIst::CreateNormalizedBall(f.gridSize, f.radius); };
      t.push_back(MakeShape(std::move(s)));
    }
    {
      Shape<TorusKnotListFactory> s;
      s.name = s.title = "torus";
      s.arguments = {"torus", "TorusKnotListFactory", {{"RBIG", "radiusBigCircle"}, {"RSMALL", "radiusSmallCircle"}, {"PER_SMALL_CIRCLE", "knotsPerSmallCircle"}, {"SMALL_CIRCLES", "knotsPerBigCircle"}, {"OFFSET_RADIANS", "smallCircleAngleOffset"}}, false};
      s.fields = [](Holder<TorusKnotListFactory>& h, Visitor& v) {
        auto& f = h.f;
        v.Count("knotsPerSmallCircle", f.knotsPerSmallCircle, 3);
        v.Count("knotsPerBigCircle", f.knotsPerBigCircle, 3);
        v.Length("radiusBigCircle", f.radiusBigCircle);
        v.Length("radiusSmallCircle", f.radiusSmallCircle);
        // Not limited to positive values, as zero and negative turns are meaningful, but part of
        // the lattice, so a fresh recipe starts from the layout's 0.
        v.Float("smallCircleAngleOffset", f.smallCircleAngleOffset, -3600, 3600, false, true);
        v.Steps("timeoutNumber", f.timeoutNumber);
        v.Bool("colorize", f.colorize);
        v.Steps("minimumLength", f.minimumLength);
        v.Bool("combineColors", f.combineColors);
        v.Colours("minimumColors", f.minimumColors);
        v.Colours("maximumColors", f.maximumColors);
        v.Bool("OnlyOneSolution", f.OnlyOneSolution);
        v.Attempts(f.maximumAttempts);
      };
      s.choice = [](Holder<TorusKnotListFactory>& h, int size, int colors) {
        auto& f = h.f;
        TorusChoice(f, size);
        f.timeoutNumber = 1000;
        f.colorize = f.combineColors = f.OnlyOneSolution = true;
        f.minimumLength = 3;
        f.minimumColors = f.maximumColors = colors;
        f.maximumAttempts = 300;
      };
      // The factory takes its offset in degrees, the builders in radians.
      s.lattice = [](const TorusKnotListFactory& f) {
        return KnotLIst::CreateTorus(f.radiusBigCircle, f.radiusSmallCircle, f.knotsPerSmallCircle, f.knotsPerBigCircle,
                                     f.smallCircleAngleOffset * 0.017453292f);
      };
      s.surface = [](const TorusKnotListFactory& f, const KnotLIst&) {
        return Mesh(TorusMeshCreator::GenerateMesh(f.radiusBigCircle, f.radiusSmallCircle, f.knotsPerSmallCircle,
                                                   f.knotsPerBigCircle, f.smallCircleAngleOffset * 0.017453292f));
      };
      t.push_back(MakeShape(std::move(s)));
    }
    {
      Shape<PyramidKnotListFactory> s;
      s.name = s.title = "pyramid";
      s.arguments = {"pyramid", "PyramidKnotListFactory", {{"HEIGHT", "heigth"}, {"D", "distance"}}, false};
      s.fields = [](Holder<PyramidKnotListFactory>& h, Visitor& v) {
        auto& f = h.f;
        v.Length("distance", f.distance);
        v.Count("heigth", f.heigth);
        // Accepted and written back, but without effect: the pyramid recipe gives the colorizer a
        // fixed 10000.
        v.Steps("timeoutNumber", f.timeoutNumber);
        v.Bool("colorize", f.colorize);
        v.Bool("combineColors", f.combineColors);
        v.Colours("maxColors", f.maxColors);
        v.Bool("fullColors", f.fullColors);
        v.Bool("OnlyOneSolution", f.OnlyOneSolution);
        v.Attempts(f.maximumAttempts);
      };
      s.choice = [](Holder<PyramidKnotListFactory>& h, int size, int colors) {
        auto& f = h.f;
        f.distance = kSpacing;
        f.heigth = size;
        f.colorize = f.combineColors = f.fullColors = f.OnlyOneSolution = true;
        // An upper limit: merging goes on until no lines can be joined, so the puzzle may end with
        // fewer colours than chosen.
        f.maxColors = colors;
        f.maximumAttempts = 300;
      };
      s.lattice = [](const PyramidKnotListFactory& f) { return KnotLIst::CreatePyramid(f.heigth, f.distance); };
      s.surface = [](const PyramidKnotListFactory& f, const KnotLIst&) {
        return Mesh(PyramidMeshCreator::CreateMesh(f.heigth, f.distance));
      };
      t.push_back(MakeShape(std::move(s)));
    }
    {
      Shape<OctahedonKnotListFactory> s;
      s.name = s.title = "octahedron";
      s.arguments = {"octahedron", "OctahedonKnotListFactory", {{"HEIGHT", "heigthOneSide"}, {"D", "distance"}}, false};
      s.fields = [](Holder<OctahedonKnotListFactory>& h, Visitor& v) {
        auto& f = h.f;
        v.Length("distance", f.distance);
        v.Count("heigthOneSide", f.heigthOneSide);
        v.Steps("timeoutNumber", f.timeoutNumber);
        v.Bool("colorize", f.colorize);
        v.Bool("combineColors", f.combineColors);
        v.Colours("maxColors", f.maxColors);
        v.Bool("fullColors", f.fullColors);
        v.Bool("OnlyOneSolution", f.OnlyOneSolution);
        v.Attempts(f.maximumAttempts);
      };
      s.choice = [](Holder<OctahedonKnotListFactory>& h, int size, int colors) {
        auto& f = h.f;
        f.distance = kSpacing;
        // Counts one half only, so the same size gives more knots than a pyramid of that height.
        f.heigthOneSide = size;
        f.colorize = f.combineColors = f.fullColors = f.OnlyOneSolution = true;
        f.maxColors = colors;
        f.maximumAttempts = 300;
      };
      s.lattice = [](const OctahedonKnotListFactory& f) { return KnotLIst::CreateOctahedron(f.heigthOneSide, f.distance); };
      s.surface = [](const OctahedonKnotListFactory& f, const KnotLIst&) {
        return Mesh(OctahedonMeshCreator::CreateMesh(f.heigthOneSide, f.distance));
      };
      t.push_back(MakeShape(std::move(s)));
    }
    return t;
  }();
  return types;
}

// An exact, case-sensitive match on the name or an alias, so "prisma" finds the prism and "sphere"
// the ball. Returns null for an unknown name, and the pointer stays valid for the whole program.
const ShapeRecipeType* FindType(const std::string& name) {
  for (const auto& t : Types()) {
    if (t->name == name) return t.get();
    for (const auto& a : t->aliases)
      if (a == name) return t.get();
  }
  return nullptr;
}

std::string ShapeList() {
  std::string s;
  for (const auto& t : Types()) s += (s.empty() ? "" : ", ") + t->name;
  return s;
}

// For callers that cannot go on without a shape; the message lists the valid names.
const ShapeRecipeType& TypeOrThrow(const std::string& name) {
  if (const ShapeRecipeType* t = FindType(name)) return *t;
  throw std::invalid_argument("unknown shape '" + name + "' (shapes: " + ShapeList() + ")");
}

// The choice has its own, narrower range: the cube's size field alone would take up to 200, but a
// value given as size must also pass this limit of 40.
const FieldDef kSizeDef{"size", Kind::Int, kMinSize, kMaxSize, false, true};
const FieldDef kColorsDef{"colors", Kind::Int, kMinColors, kMaxColors, false, false};
const FieldDef kSeedDef{"seed", Kind::Int, 0, 9007199254740991.0, false, false};

// Seeds use the full 64 bits and so stay out of the vector of doubles, which holds whole numbers
// exactly only up to 2^53. Reading into an unsigned type also refuses a minus sign, and a number
// too large fails through ec.
std::uint64_t ParseSeed(const std::string& s) {
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size())
    throw std::invalid_argument("seed must be a whole number from 0 to 18446744073709551615, not '" + s + "'");
  return v;
}

// --- Puzzle codes ----------------------------------------------------------------
//
// "C4-5-K7Q2X": the shape's letter and size, the colours, then the seed in
// base 32 and two check letters. The letters are those of Crockford's base
// 32 (no I, L, O or U, so nothing reads as a digit), and reading ignores
// case and takes O for 0 and I or L for 1, as people retype them.

constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

struct ShapeLetter {
  char letter;
  const char* shape;
};
// Each letter must be different and belong to kCodeAlphabet, because NormalisedCode runs before
// the lookup. An L, for instance, would arrive as 1 and match nothing.
constexpr ShapeLetter kShapeLetters[] = {{'P', "plane"},    {'C', "cube"},  {'B', "cuboid"},  {'R', "prism"},
                                         {'Y', "cylinder"}, {'S', "ball"},  {'T', "torus"},   {'A', "pyramid"},
                                         {'H', "octahedron"}};

// Returns 0 for a shape without a letter, which makes Code fall back to the long form.
char LetterOf(const std::string& shape) {
  for (const auto& l : kShapeLetters)
    if (shape == l.shape) return l.letter;
  return 0;
}

// Puts each new digit in front, so the highest comes first: 1234 is 1 * 1024 + 6 * 32 + 18,
// written 16J. The loop tests at the end so that 0 gives "0" and not an empty string. The longest
// seed takes 13 digits.
std::string Base32(std::uint64_t v) {
  std::string out;
  do {
    out.insert(out.begin(), kCodeAlphabet[v % 32]);
    v /= 32;
  } while (v);
  return out;
}

// Two letters from a hash of everything before them: a mistyped, dropped or
// swapped character gets through once in 1024 codes.
std::string CheckLetters(std::string_view body) {
  // Unsigned 32-bit arithmetic wraps the same way everywhere, so a code made on one platform
  // checks out on another. Changing any step here would make codes already written down fail.
  std::uint32_t h = 2166136261u;
  // The cast keeps the result the same whether plain char is signed or not.
  for (char c : body) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  // Folds the upper bits into the lower ones, because only the lowest ten bits are used at the
  // end.
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  // Two groups of five bits, each picking one of the 32 letters.
  return {kCodeAlphabet[(h >> 5) & 31], kCodeAlphabet[h & 31]};
}

// The code as written canonically: upper case, O as 0, I and L as 1,
// spaces around it dropped. Empty when it holds anything else.
std::string NormalisedCode(const std::string& code) {
  size_t a = code.find_first_not_of(" \t\r\n");
  size_t b = code.find_last_not_of(" \t\r\n");
  // Nothing but white space counts as an empty code.
  if (a == std::string::npos) return "";
  std::string out;
  for (char c : code.substr(a, b - a + 1)) {
    // toupper is undefined for negative values, which a plain char can have, hence the cast to
    // unsigned char.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    if (c != '-' && kCodeAlphabet.find(c) == std::string_view::npos) return "";
    out += c;
  }
  return out;
}

// The limit of three digits also guarantees that the std::stoi calls in FromCode cannot overflow.
bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 3 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// --- The recipe ----------------------------------------------------------------

PuzzleRecipe PuzzleRecipe::Parse(const std::string& words) {
  // Reads the shape, then name=value words in any order, and builds the recipe in two passes: size
  // and colours choose the layout, then the other words change single fields. Where a name is
  // given twice, the last one wins.
  std::istringstream in(words);
  std::string shape;
  if (!(in >> shape)) throw std::invalid_argument("a recipe starts with its shape (" + ShapeList() + ")");
  if (shape.find('=') != std::string::npos)
    throw std::invalid_argument("a recipe starts with its shape (" + ShapeList() + "), not '" + shape + "'");
  const ShapeRecipeType& type = TypeOrThrow(shape);
  // These have to wait until the layout exists, because Choice supplies every field. In "plane
  // width=7 size=5" the grid is first laid out as 5 x 5 and then widened to 7.
  std::vector<std::pair<std::string, std::string>> rest;
  // The same defaults as Init and Fresh use.
  int size = 4, colors = 4;
  std::string word;
  while (in >> word) {
    const auto eq = word.find('=');
    // Refuses a missing name as well as a missing sign. An empty value gets through here and is
    // refused later, when it is parsed.
    if (eq == std::string::npos || eq == 0) throw std::invalid_argument("expected name=value, not '" + word + "'");
    std::string name = word.substr(0, eq), value = word.substr(eq + 1);
    try {
      if (name == "size")
        size = static_cast<int>(ParseValue(kSizeDef, value));
      else if (name == "colors")
        colors = static_cast<int>(ParseValue(kColorsDef, value));
      else
        rest.emplace_back(std::move(name), std::move(value));
    } catch (const std::invalid_argument& e) {
      // Puts the word itself in front, so that the reader sees which part of a long recipe was
      // wrong.
      throw std::invalid_argument(word + ": " + e.what());
    }
  }
  PuzzleRecipe r;
  r.type_ = &type;
  r.size_ = size;
  r.colors_ = colors;
  r.values_ = type.Choice(size, colors);
  // The seed takes this path too, through the first branch of Set.
  for (const auto& [name, value] : rest) {
    try {
      r.Set(name, value);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(name + "=" + value + ": " + e.what());
    }
  }
  return r;
}

// Rewrites the table as one line of words and gives it to Parse, so that both forms share the same
// checks and defaults.
PuzzleRecipe PuzzleRecipe::ParseToml(std::string_view table) {
  toml::table t;
  try {
    t = toml::parse(table);
  } catch (const toml::parse_error& e) {
    // Turned into std::invalid_argument so that callers have one exception type for all bad
    // recipes.
    throw std::invalid_argument(std::string("recipe table: ") + std::string(e.description()));
  }
  const auto shape = t["shape"].value<std::string>();
  if (!shape) throw std::invalid_argument("recipe table: no shape = \"...\" (" + ShapeList() + ")");
  std::string words = *shape;
  for (const auto& [key, node] : t) {
    const std::string name(key.str());
    if (name == "shape") continue;
    std::string value;
    // The exact type is asked for, so an integer stays whole. A float such as 5.0 becomes the text
    // "5" and is therefore accepted for whole-number fields. Seeds above 9223372036854775807 do
    // not fit a TOML integer and have to be written as text.
    if (auto i = node.value_exact<int64_t>())
      value = std::to_string(*i);
    else if (auto b = node.value_exact<bool>())
      value = *b ? "true" : "false";
    else if (auto d = node.value_exact<double>())
      value = detail::FloatText(static_cast<float>(*d));
    else if (auto s = node.value_exact<std::string>())
      value = *s;
    else
      throw std::invalid_argument("recipe table: " + name + " must be a number, true/false or text");
    // White space inside a value would split it into a second word when Parse reads the line, and
    // so could set another field.
    if (value.find_first_of(" \t\n") != std::string::npos)
      throw std::invalid_argument("recipe table: " + name + " must be one word, not '" + value + "'");
    words += " " + name + "=" + value;
  }
  return Parse(words);
}

// Starts from the factory's own defaults instead of the game's choice. Size and colours are 4 to
// match the Choice(4, 4) that Init used, and Words then spells out each setting that differs from
// that choice, such as colorize=false on a plane.
PuzzleRecipe PuzzleRecipe::Fresh(const std::string& shape) {
  const ShapeRecipeType& type = TypeOrThrow(shape);
  PuzzleRecipe r;
  r.type_ = &type;
  r.size_ = 4;
  r.colors_ = 4;
  r.values_ = type.fresh;
  return r;
}

PuzzleRecipe PuzzleRecipe::FromCode(const std::string& code) {
  // The long form of older level names: "cube-4-5-1234".
  {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(code);
    while (std::getline(in, part, '-')) parts.push_back(part);
    // Four parts cannot be a short code, which has three. This form goes through Parse and so is
    // held to its general limits, not to the sizes and colours on offer.
    if (parts.size() == 4 && FindType(parts[0]))
      return Parse(parts[0] + " size=" + parts[1] + " colors=" + parts[2] + " seed=" + parts[3]);
  }
  // Keeps error messages short when someone pastes a long text.
  const std::string shown = code.size() > 40 ? code.substr(0, 40) + "..." : code;
  const std::string c = NormalisedCode(code);
  if (c.empty()) throw std::invalid_argument(code.empty() ? "no puzzle code given" : "'" + shown + "' is not a puzzle code");
  // In C4-5-K7Q2X the dashes are at 2 and 4, so the size is the text between 1 and d1, and the
  // seed with its check letters follows d2.
  const size_t d1 = c.find('-');
  const size_t d2 = d1 == std::string::npos ? d1 : c.find('-', d1 + 1);
  // The tail must be 3 to 15 characters: one to thirteen seed digits and the two check letters. A
  // first dash before position 2 means that the letter or the size is missing.
  if (d2 == std::string::npos || c.find('-', d2 + 1) != std::string::npos || d1 < 2 || !AllDigits(c.substr(1, d1 - 1)) ||
      !AllDigits(c.substr(d1 + 1, d2 - d1 - 1)) || c.size() - d2 - 1 < 3 || c.size() - d2 - 1 > 15)
    throw std::invalid_argument("'" + shown + "' is not a puzzle code (they look like C4-5-K7Q2X)");
  const std::string body = c.substr(0, c.size() - 2);
  // Tested before the shape and ranges are looked at, so that a typing mistake is reported as one
  // and not as an odd size or shape.
  if (CheckLetters(body) != c.substr(c.size() - 2))
    throw std::invalid_argument("'" + shown + "' is mistyped or cut short: its last two letters do not match the rest");
  const char* shape = nullptr;
  for (const auto& l : kShapeLetters)
    if (c[0] == l.letter) shape = l.shape;
  if (!shape) throw std::invalid_argument("'" + shown + "' names no shape this game has");
  const int size = std::stoi(c.substr(1, d1 - 1));
  const int colors = std::stoi(c.substr(d1 + 1, d2 - d1 - 1));
  std::uint64_t seed = 0;
  // The length leaves out the two check letters. K7Q reads as ((19 * 32) + 7) * 32 + 23 = 19703.
  for (char ch : c.substr(d2 + 1, c.size() - d2 - 3)) {
    // Above this bound, multiplying by 32 would overflow 64 bits and silently give another seed;
    // at the bound, the largest digit still fits.
    if (ch == '-' || seed > (~std::uint64_t{0} >> 5)) throw std::invalid_argument("'" + shown + "' is not a puzzle code");
    seed = seed * 32 + kCodeAlphabet.find(ch);
  }
  // Only the sizes and colours the game offers: they are the ones known to
  // make a puzzle quickly.
  const ShapeOffer* offer = FindShapeOffer(shape);
  if (!offer || size < offer->minSize || size > offer->maxSize)
    throw std::invalid_argument("'" + shown + "' asks for a " + shape + " of size " + std::to_string(size) +
                                (offer ? " (sizes " + std::to_string(offer->minSize) + " to " + std::to_string(offer->maxSize) + ")" : ""));
  // The limits depend on the size: a cube of size 3 takes 4 to 7 colours, one of size 4 takes 6 to
  // 10. The size test above has to come first, as MinColors and MaxColors return 0 for sizes
  // outside the offer.
  if (colors < offer->MinColors(size) || colors > offer->MaxColors(size))
    throw std::invalid_argument("'" + shown + "' asks for " + std::to_string(colors) + " colours on a " + shape + " of size " +
                                std::to_string(size) + " (" + std::to_string(offer->MinColors(size)) + " to " +
                                std::to_string(offer->MaxColors(size)) + ")");
  PuzzleRecipe r = Parse(std::string(shape) + " size=" + std::to_string(size) + " colors=" + std::to_string(colors));
  // Stored directly, since the seed is already a number and needs no trip through text.
  r.seed_ = seed;
  return r;
}

void PuzzleRecipe::Set(const std::string& name, const std::string& value) {
  // Handled first because the seed is neither a factory field nor part of values_.
  if (name == "seed") {
    seed_ = ParseSeed(value);
    return;
  }
  const int i = type_->Index(name);
  // Parse keeps these two names for itself, so they arrive here from other callers such as
  // SetArguments. The shape is not laid out again: on a plane, setting size changes size_ alone,
  // while width and heigth keep their values and Words then writes them out.
  if (name == "size" || name == "colors") {
    const int v = static_cast<int>(ParseValue(name == "size" ? kSizeDef : kColorsDef, value));
    (name == "size" ? size_ : colors_) = v;
    // The cube's `size` and the cylinder's `colors` are the factory's own.
    if (i >= 0) values_[i] = ParseValue(type_->defs[i], value);
    return;
  }
  if (i < 0) {
    std::string known = "size, colors, seed";
    for (const auto& d : type_->defs) known += ", " + d.name;
    throw std::invalid_argument(type_->name + " has no field '" + name + "' (fields: " + known + ")");
  }
  // ParseValue throws before the assignment, so a bad value leaves the old one in place.
  values_[i] = ParseValue(type_->defs[i], value);
}

namespace {

// The factory multiplies its offset in degrees by 0.017453292: choose the
// degrees whose product is exactly the radians asked for, when there are any.
float DegreesFor(float radians) {
  // Division rounds, so multiplying back may miss the wanted radians by a tiny step. The loop
  // tries up to eight neighbouring floats in the direction of the error and falls back to the
  // plain quotient if none fits exactly.
  float degrees = radians / 0.017453292f;
  float probe = degrees;
  for (int i = 0; i < 8; ++i) {
    if (probe * 0.017453292f == radians) return probe;
    probe = std::nextafter(probe, probe * 0.017453292f < radians ? INFINITY : -INFINITY);
  }
  return degrees;
}

}  // namespace

// Takes positional arguments in the shape's own order, all or none by count. They are applied one
// after another, so when one is refused, those before it are already set.
void PuzzleRecipe::SetArguments(const std::vector<std::string>& arguments) {
  const auto& wanted = type_->arguments.arguments;
  if (arguments.size() != wanted.size()) {
    std::string names;
    for (const auto& [display, field] : wanted) names += " " + display;
    throw std::invalid_argument(type_->name + " takes" + names);
  }
  for (size_t k = 0; k < wanted.size(); ++k) {
    const std::string& field = wanted[k].second;
    if (field == "smallCircleAngleOffset") {
      // The argument is given in radians, so it needs its own range and name in the message. 62.8
      // radians are about 3598 degrees, which stays within the field's limit of 3600.
      const FieldDef radians{wanted[k].first, Kind::Float, -62.8, 62.8, false, true};
      const float r = static_cast<float>(ParseValue(radians, arguments[k]));
      values_[type_->Index(field)] = DegreesFor(r);
      continue;
    }
    Set(field, arguments[k]);
    // Without this the prism would go on deriving its radius from the side length and ignore the
    // argument.
    if (type_->name == "prism" && field == "radius") Set("useRadius", "true");
  }
}

// A copy in the order of Types(), made once so that the returned reference stays valid.
const std::vector<ShapeArguments>& RecipeShapeArguments() {
  static const std::vector<ShapeArguments> all = [] {
    std::vector<ShapeArguments> v;
    for (const auto& t : Types()) v.push_back(t->arguments);
    return v;
  }();
  return all;
}

// An unknown name gives an empty string instead of an exception. The seed is not found here, and
// size and colors only where the shape has such a field.
std::string PuzzleRecipe::Field(const std::string& name) const {
  const int i = type_->Index(name);
  return i < 0 ? std::string() : FormatValue(type_->defs[i].kind, values_[i]);
}

std::vector<std::string> PuzzleRecipe::FieldNames() const {
  std::vector<std::string> out;
  for (const auto& d : type_->defs) out.push_back(d.name);
  return out;
}

// Writes a line that Parse turns back into an equal recipe. Only values that differ from the
// layout for size_ and colors_ are listed, because Parse starts from that same layout: a plane of
// size 5 widened to 7 adds just width=7.
std::string PuzzleRecipe::Words() const {
  std::string out = type_->name + " size=" + std::to_string(size_) + " colors=" + std::to_string(colors_) +
                    " seed=" + std::to_string(seed_);
  const std::vector<double> laid = type_->Choice(size_, colors_);
  for (size_t i = 0; i < values_.size(); ++i) {
    const FieldDef& d = type_->defs[i];
    // Already written at the front; where a shape has such a field, Set keeps it equal to size_ or
    // colors_.
    if (d.name == "size" || d.name == "colors") continue;
    if (values_[i] != laid[i]) out += " " + d.name + "=" + FormatValue(d.kind, values_[i]);
  }
  return out;
}

// Holds only shape, size, colours and seed, so other changed fields are lost and need Words. A
// plane of size 5 with 4 colours and seed 1234 starts P5-4-16J, followed by the two check letters.
std::string PuzzleRecipe::Code() const {
  const char letter = LetterOf(type_->name);
  if (!letter)
    return type_->name + "-" + std::to_string(size_) + "-" + std::to_string(colors_) + "-" + std::to_string(seed_);
  const std::string body = letter + std::to_string(size_) + "-" + std::to_string(colors_) + "-" + Base32(seed_);
  return body + CheckLetters(body);
}

const std::string& PuzzleRecipe::Shape() const { return type_->name; }

KnotLIst PuzzleRecipe::Lattice() const { return type_->Lattice(values_); }

// A failing mesh builder costs only the surface: the error is logged and null returned. Null
// without a log line means that the shape has no surface.
std::shared_ptr<MeshData> PuzzleRecipe::SurfaceMesh() const {
  try {
    return type_->Surface(values_, Lattice());
  } catch (const std::exception& e) {
    Log::Error("recipe " + Code() + ": no surface mesh: " + e.what());
    return nullptr;
  }
}

// Steps a generation to its end and blocks until then, so it draws the same puzzle as a PuzzleJob
// with the same recipe.
std::shared_ptr<KnotLIst> PuzzleRecipe::Generate() const {
  RecipeGeneration g(*this);
  while (!g.Step()) {
  }
  // Lines() holds the messages of the successful attempt only, so failed attempts leave just the
  // summary error.
  for (const LogLine& l : g.Lines()) Log::Write(l.level, l.text);
  if (!g.Result()) {
    Log::Error(g.Error());
    throw std::runtime_error(g.Error());
  }
  return g.Result();
}

// Comparing the type pointers is enough, because each shape exists once in Types().
bool PuzzleRecipe::operator==(const PuzzleRecipe& o) const {
  return type_ == o.type_ && size_ == o.size_ && colors_ == o.colors_ && seed_ == o.seed_ && values_ == o.values_;
}

std::string CanonicalShapeName(const std::string& name) {
  const ShapeRecipeType* t = FindType(name);
  return t ? t->name : std::string();
}

// --- One attempt at a time -----------------------------------------------------

struct RecipeGeneration::State {
  std::mt19937_64 random;
  std::unique_ptr<AbstractKnotListFactory> factory;
  bool recipeChecks = false;
  // Counts calls of Step, each of which runs the factory once.
  int maximumAttempts = 1;
  std::string label;  // the factory's name for the shape, from its reason
  // A sorted map, so the reasons in the final error come in the order of the field names.
  std::map<std::string, int> failures;
};

namespace {

// Runs with the generation's own random source in place of the thread's.
class RandomSwap {
 public:
  // Swapping instead of copying works both ways: the destructor gives the thread its own engine
  // back, untouched, and returns this one advanced, so the next Step goes on where this one
  // stopped. It also runs when the factory throws.
  explicit RandomSwap(std::mt19937_64& own) : own_(own) { std::swap(Random::Engine(), own_); }
  ~RandomSwap() { std::swap(Random::Engine(), own_); }

 private:
  std::mt19937_64& own_;
};

}  // namespace

RecipeGeneration::RecipeGeneration(PuzzleRecipe recipe) : recipe_(std::move(recipe)), state_(std::make_unique<State>()) {
  // The seed is the only source of variation between two generations of the same recipe.
  state_->random.seed(recipe_.seed_);
  state_->factory = recipe_.type_->Make(recipe_.values_);
  state_->recipeChecks = recipe_.type_->RecipeChecksUniqueness(recipe_.values_);
  const int i = recipe_.type_->Index("maximumAttempts");
  // The clamp keeps at least one attempt even if the stored value is lower.
  state_->maximumAttempts = i >= 0 ? std::max(1, static_cast<int>(recipe_.values_[i])) : 1;
  // The factory repeats a failed attempt from scratch drawing on as it
  // goes, so N calls of one attempt each draw exactly what one call of N
  // attempts draws. The recipe's own uniqueness loop wraps whole calls.
  if (!state_->recipeChecks) recipe_.type_->LimitAttempts(*state_->factory, 1);
  // A stand-by name; the first failure replaces it with the factory's fuller label, such as "cube
  // 4" for "cube".
  state_->label = recipe_.Shape();
}

// Defined here because unique_ptr needs the complete State to delete it, and State is only defined
// in this file.
RecipeGeneration::~RecipeGeneration() = default;

// Runs one factory call and returns true once the generation is over, whether it succeeded or ran
// out of attempts; the caller tells the two apart by Result(). Further calls change nothing.
bool RecipeGeneration::Step() {
  if (finished_) return true;
  ++attempts_;
  std::shared_ptr<KnotLIst> list;
  std::string failed;
  {
    // The scope ends before the bookkeeping, so the thread's own random engine is back in place by
    // then.
    RandomSwap swap(state_->random);
    LogCapture capture;
    try {
      list = state_->factory->CreateKnotList();
      if (list && state_->recipeChecks && detail::HasSecondSolution(*list)) {
        // A puzzle with a second solution is dropped and counted like a factory's own failure.
        list.reset();
        failed = "OnlyOneSolution";
      }
    } catch (const std::runtime_error& e) {
      // "<label>: no puzzle after 1 attempts (<field> failed 1 times)"
      const std::string what = e.what();
      // Depends on the exact wording in RunAttempts. From "cube 4: no puzzle after 1 attempts
      // (OnlyOneSolution failed 1 times)" it takes the label "cube 4" and the field
      // OnlyOneSolution, so both texts have to change together.
      const auto colon = what.find(": no puzzle after");
      if (colon != std::string::npos) state_->label = what.substr(0, colon);
      const auto open = what.find('('), fail = what.find(" failed ");
      if (!state_->recipeChecks && open != std::string::npos && fail != std::string::npos && fail > open)
        failed = what.substr(open + 1, fail - open - 1);
      else if (state_->recipeChecks)
        failed = what;
    }
    // Read while the capture still exists, and only for the attempt that passed.
    if (list) lines_ = capture.Lines();
  }
  if (list) {
    result_ = std::move(list);
    finished_ = true;
    return true;
  }
  // An attempt without a readable reason still counts towards the limit but adds nothing to the
  // explanation.
  if (!failed.empty()) ++state_->failures[failed];
  if (attempts_ >= state_->maximumAttempts) {
    std::string why;
    for (const auto& [field, count] : state_->failures)
      why += (why.empty() ? "" : ", ") + field + " failed " + std::to_string(count) + " times";
    // Puts together the same text that one RunAttempts call with the full number of attempts would
    // have thrown.
    error_ = state_->label + ": no puzzle after " + std::to_string(attempts_) + " attempts" +
             (why.empty() ? "" : " (" + why + ")");
    finished_ = true;
  }
  return finished_;
}

// --- Away from the frame -------------------------------------------------------

struct PuzzleJob::Shared {
  // Guards done, result, error and lines. The cancel flag is atomic instead, because the worker
  // looks at it between attempts without taking the lock.
  std::mutex mutex;
  std::atomic<bool> cancel{false};
  bool done = false;
  std::shared_ptr<KnotLIst> result;
  std::string error;
  std::vector<LogLine> lines;
};

PuzzleJob::Mode PuzzleJob::DefaultMode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return Mode::Slices;  // a page without cross-origin isolation has no threads
#else
  return Mode::Thread;
#endif
}

PuzzleJob::PuzzleJob(PuzzleRecipe recipe, Mode mode) : recipe_(std::move(recipe)), mode_(mode) {
  if (mode_ == Mode::Slices) {
    // No work happens yet; each Poll call advances it.
    slices_ = std::make_unique<RecipeGeneration>(recipe_);
    return;
  }
  shared_ = std::make_shared<Shared>();
  // The worker owns its copy of the recipe and the shared record; it never
  // sees the scene. Detached, so a cancelled job never holds up a frame: it
  // ends by itself after the attempt it is in.
  try {
    // Captures copies, so the job may be destroyed while the worker is still running; the shared
    // record lives until the last of the two lets go of it.
    std::thread([shared = shared_, recipe = recipe_] {
      RecipeGeneration g(recipe);
      while (!shared->cancel.load() && !g.Step()) {
      }
      // Taken only after all attempts are over, so Poll never waits for a whole generation, just
      // for these few assignments.
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->result = g.Result();
      shared->error = shared->cancel.load() ? "cancelled" : g.Error();
      shared->lines = g.Lines();
      shared->done = true;
    }).detach();
  } catch (const std::system_error& e) {
    // No thread to be had: make it in slices instead.
    Log::Error(std::string("PuzzleJob: no worker thread (") + e.what() + "), making the puzzle in slices");
    // Clears the record that no worker will fill and switches the mode, so that Poll reads slices_
    // from here on.
    shared_.reset();
    mode_ = Mode::Slices;
    slices_ = std::make_unique<RecipeGeneration>(recipe_);
  }
}

// Does not wait for the worker; it only asks it to stop.
PuzzleJob::~PuzzleJob() { Cancel(); }

// Does nothing once the job is done, so a finished puzzle is kept. Otherwise the job counts as
// done at once, even while the worker is still in its last attempt, and Poll will no longer pick
// up what that attempt makes.
void PuzzleJob::Cancel() {
  if (done_) return;
  cancelled_ = true;
  if (shared_) shared_->cancel.store(true);
  done_ = true;
  result_.reset();
  error_ = "cancelled";
}

// Meant to be called repeatedly until the job is done. In thread mode it only looks for a finished
// result and ignores the budget.
void PuzzleJob::Poll(double budgetSeconds) {
  if (done_) return;
  if (mode_ == Mode::Slices) {
    const auto start = std::chrono::steady_clock::now();
    // The time is tested after each attempt, so even a budget of 0 makes progress. An attempt is
    // not interrupted, and one call can therefore take longer than its budget.
    do {
      if (slices_->Step()) {
        result_ = slices_->Result();
        error_ = slices_->Error();
        lines_ = slices_->Lines();
        done_ = true;
        // The results have been copied out by now, so the generation can be freed.
        slices_.reset();
        return;
      }
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < budgetSeconds);
    return;
  }
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->done) return;
  result_ = shared_->result;
  error_ = shared_->error;
  lines_ = shared_->lines;
  done_ = true;
}

// --- What the game offers ------------------------------------------------------

namespace {

struct OfferTable {
  ShapeOffer offer;
  // Colour counts by size, from minSize on.
  std::vector<std::pair<int, int>> colors;
  // Must be as long as colors, since both are read with the index size - minSize.
  std::vector<int> defaults;
};

// Declared early because FindTable needs the table, which is defined at the end of the file.
const std::vector<OfferTable>& Offers();

// Looks the shape up by name and not by address, because ShapeOffers hands out copies.
const OfferTable* FindTable(const ShapeOffer& o) {
  for (const auto& t : Offers())
    if (t.offer.shape == o.shape) return &t;
  return nullptr;
}

}  // namespace

// Returns 0 for a size outside the offer. A cube starts at size 3, so size 4 reads entry 1 and
// gives 6.
int ShapeOffer::MinColors(int size) const {
  const OfferTable* t = FindTable(*this);
  if (!t || size < minSize || size > maxSize) return 0;
  return t->colors[size - minSize].first;
}
int ShapeOffer::MaxColors(int size) const {
  const OfferTable* t = FindTable(*this);
  if (!t || size < minSize || size > maxSize) return 0;
  return t->colors[size - minSize].second;
}
int ShapeOffer::DefaultColors(int size) const {
  const OfferTable* t = FindTable(*this);
  if (!t || size < minSize || size > maxSize) return 0;
  return t->defaults[size - minSize];
}

// Copied once in the order of Offers(); FindShapeOffer returns pointers into this list, which stay
// valid for the whole program.
const std::vector<ShapeOffer>& ShapeOffers() {
  static const std::vector<ShapeOffer> offers = [] {
    std::vector<ShapeOffer> v;
    for (const auto& t : Offers()) v.push_back(t.offer);
    return v;
  }();
  return offers;
}

// Resolves aliases first, so "sphere" finds the ball. An unknown shape becomes an empty name,
// which matches no entry and gives null.
const ShapeOffer* FindShapeOffer(const std::string& shape) {
  const std::string name = CanonicalShapeName(shape);
  for (const auto& o : ShapeOffers())
    if (o.shape == name) return &o;
  return nullptr;
}

// Goes through Parse and so throws on a bad choice, but it applies only the general limits and
// does not check the offer.
PuzzleRecipe RecipeForChoice(const std::string& shape, int size, int colors, std::uint32_t seed) {
  const ShapeRecipeType& type = TypeOrThrow(shape);
  return PuzzleRecipe::Parse(type.name + " size=" + std::to_string(size) + " colors=" + std::to_string(colors) +
                             " seed=" + std::to_string(seed));
}

namespace {

const std::vector<OfferTable>& Offers() {
  static const std::vector<OfferTable> offers = [] {
    std::vector<OfferTable> v;
    // shape, title, smallest size, default size, then per size from the
    // smallest on {min, max} colours and the default: the counts that made
    // a puzzle for every seed tried, within about a second in a debug build
    // (fewer colours than the minimum rarely leave a single solution; more
    // than the maximum change nothing or take far longer).
    auto add = [&v](const char* shape, const char* title, int minSize, int defaultSize,
                    std::vector<std::pair<int, int>> colors, std::vector<int> defaults) {
      OfferTable t;
      // The largest size follows from the number of colour pairs: the plane starts at 3 and has
      // six pairs, so it ends at 3 + 6 - 1 = 8. The count is read before colors is moved from.
      t.offer = ShapeOffer{shape, title, minSize, minSize + static_cast<int>(colors.size()) - 1, defaultSize};
      t.colors = std::move(colors);
      t.defaults = std::move(defaults);
      v.push_back(std::move(t));
    };
    // For size 5 the third entries apply: 2 to 5 colours, with 4 as the default.
    add("plane", "Plane", 3, 5, {{2, 3}, {2, 4}, {2, 5}, {3, 7}, {3, 8}, {4, 10}}, {3, 3, 4, 5, 6, 7});
    add("cube", "Cube", 3, 3, {{4, 7}, {6, 10}}, {4, 8});
    add("cuboid", "Cuboid", 3, 3, {{3, 4}, {4, 7}, {6, 9}, {9, 12}}, {3, 5, 7, 10});
    add("prism", "Prism", 3, 3, {{2, 4}, {2, 5}, {2, 6}, {2, 7}}, {3, 4, 5, 6});
    add("cylinder", "Cylinder", 2, 3, {{2, 4}, {3, 8}, {5, 12}, {7, 14}}, {3, 5, 7, 9});
    add("ball", "Ball", 2, 2, {{4, 6}, {6, 8}}, {4, 7});
    add("torus", "Torus", 3, 4, {{4, 5}, {5, 7}, {6, 9}, {9, 12}}, {4, 6, 7, 10});
    add("pyramid", "Pyramid", 3, 3, {{3, 4}, {5, 7}, {7, 8}, {9, 9}}, {3, 6, 7, 9});
    add("octahedron", "Octahedron", 3, 3, {{4, 6}, {7, 9}, {10, 12}}, {5, 8, 11});
    return v;
  }();
  return offers;
}

}  // namespace

}  // namespace knotwork
