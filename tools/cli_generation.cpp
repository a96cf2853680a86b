// knotwork-cli generate SHAPE ARGS… [FIELD=VALUE…] [--seed N] [-o FILE.bytes] [--log]
// knotwork-cli solve FILE [--max N] [--no-rules] [--literal] [--max-steps N]
//
// `generate` runs the shape's generating factory: the lattice arguments are
// those of `lattice`, in the builder's order, and every other designer-set
// field of the factory is given by its own name (colorize=true
// minimumColors=5 …; unset fields are 0 or false, as on a fresh component).
// `--seed` seeds the shared random source so a designer can reproduce a
// puzzle; without it every run differs, as in the game.
//
// `solve` counts up to N solutions of a level file with the uniqueness check
// the generators use; `--literal` runs the step-by-step search instead and
// lists the solutions it finds. Either search stops after `--max-steps`
// steps with "gave up after N steps" rather than a count it cannot vouch for.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "cli.h"
#include "core/log.h"
#include "core/random.h"
#include "generation/cube_knot_list_factory.h"
#include "generation/cuboid_factory.h"
#include "generation/cylinder_knot_list_factory.h"
#include "generation/factory_support.h"
#include "generation/octahedon_knot_list_factory.h"
#include "generation/plane_knot_list_factory.h"
#include "generation/prisma_knot_list_factory.h"
#include "generation/pyramid_knot_list_factory.h"
#include "generation/solution_counter.h"
#include "generation/solver.h"
#include "generation/sphere_knot_list_factory.h"
#include "generation/torus_knot_list_factory.h"
#include "knot_list_json.h"
#include "model/knot_list_save_system.h"

namespace knotwork::cli {
namespace {

// --- Designer-set fields by name ----------------------------------------------

struct Field {
  std::string name;
  std::variant<int*, float*, bool*> target;
};

int ParseInt(const std::string& what, const std::string& s) {
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) throw CommandError(what + " is out of range: " + s);
  if (ec != std::errc() || end != s.data() + s.size())
    throw CommandError(what + " must be a whole number, not '" + s + "'");
  return value;
}

float ParseFloat(const std::string& what, const std::string& s) {
  float value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) throw CommandError(what + " is out of range: " + s);
  if (ec != std::errc() || end != s.data() + s.size()) throw CommandError(what + " must be a number, not '" + s + "'");
  return value;
}

bool ParseBool(const std::string& what, const std::string& s) {
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  throw CommandError(what + " must be true or false, not '" + s + "'");
}

void SetField(const std::vector<Field>& fields, const std::string& name, const std::string& value,
              const std::string& shape) {
  for (const Field& f : fields) {
    if (f.name != name) continue;
    if (auto* p = std::get_if<int*>(&f.target)) **p = ParseInt(name, value);
    if (auto* p = std::get_if<float*>(&f.target)) **p = ParseFloat(name, value);
    if (auto* p = std::get_if<bool*>(&f.target)) **p = ParseBool(name, value);
    return;
  }
  std::string known;
  for (const Field& f : fields) known += (known.empty() ? "" : ", ") + f.name;
  throw CommandError(shape + " has no field '" + name + "' (fields: " + known + ")");
}

// The factory multiplies its offset in degrees by 0.017453292: choose the
// degrees whose product is exactly the radians asked for, when there are any.
float DegreesFor(float radians) {
  float degrees = radians / 0.017453292f;
  float probe = degrees;
  for (int i = 0; i < 8; ++i) {
    if (probe * 0.017453292f == radians) return probe;
    probe = std::nextafter(probe, probe * 0.017453292f < radians ? INFINITY : -INFINITY);
  }
  return degrees;
}

struct Positional {
  const char* name;  // as `lattice` shows it
  const char* field;
};

struct Generator {
  std::unique_ptr<AbstractKnotListFactory> factory;
  std::vector<Field> fields;
};

struct ShapeSpec {
  const char* name;
  const char* help;
  std::vector<Positional> positionals;
  bool insideFlag;
  std::function<Generator()> make;
};

template <typename F>
Generator Make(std::vector<Field> (*bind)(F&)) {
  auto f = std::make_unique<F>();
  auto fields = bind(*f);
  fields.push_back({"maximumAttempts", &f->maximumAttempts});
  return Generator{std::move(f), std::move(fields)};
}

std::vector<Field> PlaneFields(PlaneKnotListFactory& f) {
  return {{"heigth", &f.heigth},           {"width", &f.width},         {"distance", &f.distance},
          {"timeOut", &f.timeOut},         {"minimumLength", &f.minimumLength}, {"colorize", &f.colorize},
          {"minimizeColor", &f.minimizeColor}, {"minimumColors", &f.minimumColors}, {"fullColor", &f.fullColor},
          {"OnlyOneSolution", &f.OnlyOneSolution}};
}
std::vector<Field> CubeFields(CubeKnotListFactory& f) {
  return {{"size", &f.size},
          {"inside", &f.inside},
          {"distance", &f.distance},
          {"timeoutNumber", &f.timeoutNumber},
          {"colorize", &f.colorize},
          {"minimumLength", &f.minimumLength},
          {"combineColors", &f.combineColors},
          {"minimumColors", &f.minimumColors},
          {"maximumColors", &f.maximumColors},
          {"OnlyOneSolution", &f.OnlyOneSolution}};
}
std::vector<Field> CuboidFields(CuboidFactory& f) {
  return {{"width", &f.width},
          {"length", &f.length},
          {"heigth", &f.heigth},
          {"inside", &f.inside},
          {"distance", &f.distance},
          {"timeoutNumber", &f.timeoutNumber},
          {"colorize", &f.colorize},
          {"minimumLength", &f.minimumLength},
          {"combineColors", &f.combineColors},
          {"minimumColors", &f.minimumColors},
          {"maximumColors", &f.maximumColors},
          {"OnlyOneSolution", &f.OnlyOneSolution}};
}
std::vector<Field> TorusFields(TorusKnotListFactory& f) {
  return {{"knotsPerSmallCircle", &f.knotsPerSmallCircle},
          {"knotsPerBigCircle", &f.knotsPerBigCircle},
          {"radiusBigCircle", &f.radiusBigCircle},
          {"radiusSmallCircle", &f.radiusSmallCircle},
          {"smallCircleAngleOffset", &f.smallCircleAngleOffset},
          {"timeoutNumber", &f.timeoutNumber},
          {"colorize", &f.colorize},
          {"minimumLength", &f.minimumLength},
          {"combineColors", &f.combineColors},
          {"minimumColors", &f.minimumColors},
          {"maximumColors", &f.maximumColors},
          {"OnlyOneSolution", &f.OnlyOneSolution}};
}
std::vector<Field> SphereFields(SphereKnotListFactory& f) {
  return {{"gridSize", &f.gridSize},           {"radius", &f.radius},
          {"colors", &f.colors},               {"timeoutNumber", &f.timeoutNumber},
          {"colorize", &f.colorize},           {"minimumLength", &f.minimumLength},
          {"minimizeColor", &f.minimizeColor}, {"maxColors", &f.maxColors},
          {"OnlyOneSolution", &f.OnlyOneSolution}};
}
std::vector<Field> PrismaFields(PrismaKnotListFactory& f) {
  return {{"circumference", &f.circumference}, {"heigth", &f.heigth},
          {"useRadius", &f.useRadius},         {"radius", &f.radius},
          {"distance", &f.distance},           {"colorize", &f.colorize},
          {"minimizeColor", &f.minimizeColor}, {"minimumColors", &f.minimumColors},
          {"fullColor", &f.fullColor},         {"OnlyOneSolution", &f.OnlyOneSolution}};
}
std::vector<Field> PyramidFields(PyramidKnotListFactory& f) {
  return {{"distance", &f.distance},         {"heigth", &f.heigth},       {"timeoutNumber", &f.timeoutNumber},
          {"colorize", &f.colorize},         {"combineColors", &f.combineColors}, {"maxColors", &f.maxColors},
          {"fullColors", &f.fullColors},     {"OnlyOneSolution", &f.OnlyOneSolution}};
}
std::vector<Field> OctahedonFields(OctahedonKnotListFactory& f) {
  return {{"distance", &f.distance},     {"heigthOneSide", &f.heigthOneSide}, {"timeoutNumber", &f.timeoutNumber},
          {"colorize", &f.colorize},     {"combineColors", &f.combineColors}, {"maxColors", &f.maxColors},
          {"fullColors", &f.fullColors}, {"OnlyOneSolution", &f.OnlyOneSolution}};
}
std::vector<Field> CylinderFields(CylinderKnotListFactory& f) {
  return {{"circumference", &f.circumference},   {"heigth", &f.heigth}, {"radius", &f.radius},
          {"heigthDistance", &f.heigthDistance}, {"colors", &f.colors},
          {"preferLongerConnection", &f.preferLongerConnection}};
}

const std::vector<ShapeSpec>& Shapes() {
  static const std::vector<ShapeSpec> shapes = {
      {"plane", "PlaneKnotListFactory: W H D", {{"W", "width"}, {"H", "heigth"}, {"D", "distance"}}, false,
       [] { return Make(&PlaneFields); }},
      {"cuboid", "CuboidFactory: X Y Z D",
       {{"X", "width"}, {"Y", "heigth"}, {"Z", "length"}, {"D", "distance"}}, false,
       [] { return Make(&CuboidFields); }},
      {"cube", "CubeKnotListFactory: SIZE D [--inside]", {{"SIZE", "size"}, {"D", "distance"}}, true,
       [] { return Make(&CubeFields); }},
      {"torus", "TorusKnotListFactory: RBIG RSMALL PER_SMALL_CIRCLE SMALL_CIRCLES OFFSET_RADIANS",
       {{"RBIG", "radiusBigCircle"},
        {"RSMALL", "radiusSmallCircle"},
        {"PER_SMALL_CIRCLE", "knotsPerSmallCircle"},
        {"SMALL_CIRCLES", "knotsPerBigCircle"},
        {"OFFSET_RADIANS", "smallCircleAngleOffset"}},
       false, [] { return Make(&TorusFields); }},
      {"prism", "PrismaKnotListFactory: HEIGHT CIRCUMFERENCE RADIUS (useRadius=false distance=D for a side length)",
       {{"HEIGHT", "heigth"}, {"CIRCUMFERENCE", "circumference"}, {"RADIUS", "radius"}}, false,
       [] {
         Generator g = Make(&PrismaFields);
         static_cast<PrismaKnotListFactory&>(*g.factory).useRadius = true;  // a radius was given
         return g;
       }},
      {"cylinder", "CylinderKnotListFactory: HEIGHT CIRCUMFERENCE RADIUS HEIGHT_DISTANCE",
       {{"HEIGHT", "heigth"}, {"CIRCUMFERENCE", "circumference"}, {"RADIUS", "radius"},
        {"HEIGHT_DISTANCE", "heigthDistance"}},
       false, [] { return Make(&CylinderFields); }},
      {"ball", "SphereKnotListFactory: GRIDSIZE RADIUS", {{"GRIDSIZE", "gridSize"}, {"RADIUS", "radius"}}, false,
       [] { return Make(&SphereFields); }},
      {"pyramid", "PyramidKnotListFactory: HEIGHT D", {{"HEIGHT", "heigth"}, {"D", "distance"}}, false,
       [] { return Make(&PyramidFields); }},
      {"octahedron", "OctahedonKnotListFactory: HEIGHT D", {{"HEIGHT", "heigthOneSide"}, {"D", "distance"}}, false,
       [] { return Make(&OctahedonFields); }},
  };
  return shapes;
}

struct GenerateCall {
  std::optional<uint64_t> seed;
  std::string output;
  bool log = false;
};

void RunGenerate(const ShapeSpec& shape, const std::vector<std::string>& lattice,
                 const std::vector<std::string>& settings, bool inside, const GenerateCall& call) {
  Generator g = shape.make();
  for (size_t k = 0; k < shape.positionals.size(); ++k) {
    const std::string field = shape.positionals[k].field;
    if (field == "smallCircleAngleOffset") {
      static_cast<TorusKnotListFactory&>(*g.factory).smallCircleAngleOffset =
          DegreesFor(ParseFloat(shape.positionals[k].name, lattice[k]));
      continue;
    }
    SetField(g.fields, field, lattice[k], shape.name);
  }
  if (inside) SetField(g.fields, "inside", "true", shape.name);
  for (const std::string& s : settings) {
    const auto eq = s.find('=');
    if (eq == std::string::npos || eq == 0)
      throw CommandError("expected FIELD=VALUE, not '" + s + "'");
    SetField(g.fields, s.substr(0, eq), s.substr(eq + 1), shape.name);
  }
  if (call.seed) Random::Seed(*call.seed);

  // The factories' log lines (several per attempt) would mix with the JSON
  // on standard output; they go to standard error on request.
  std::shared_ptr<KnotLIst> list;
  std::vector<LogLine> lines;
  {
    LogCapture capture;
    try {
      list = g.factory->CreateKnotList();
    } catch (...) {
      lines = capture.Lines();
      if (call.log)
        for (const auto& l : lines) std::fprintf(stderr, "%s%s\n", l.level == LogLevel::Error ? "error: " : "", l.text.c_str());
      throw;
    }
    lines = capture.Lines();
  }
  if (call.log)
    for (const auto& l : lines) std::fprintf(stderr, "%s%s\n", l.level == LogLevel::Error ? "error: " : "", l.text.c_str());
  if (!list) throw CommandError(std::string(shape.name) + ": the factory returned nothing");
  const int attempts = detail::LastAttemptCount();
  if (call.output.empty()) {
    std::fputs(KnotListToJson(*list).c_str(), stdout);
    return;
  }
  WriteLevelFile(*list, call.output);
  std::printf("wrote %s: %zu knots, %d colors, %d attempt%s\n", call.output.c_str(), list->knots.size(),
              list->MaxColor(), attempts, attempts == 1 ? "" : "s");
}

void RegisterGenerate(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand("generate", "Generate a puzzle with a shape's generating factory");
  cmd->require_subcommand(1);
  auto call = std::make_shared<GenerateCall>();
  cmd->add_option("--seed", call->seed, "seed the random source, to reproduce a puzzle");
  cmd->add_option("-o,--output", call->output, "write a level file (.bytes) instead of printing JSON");
  cmd->add_flag("--log", call->log, "print the factory's log lines on standard error");
  for (const ShapeSpec& shape : Shapes()) {
    CLI::App* sub = cmd->add_subcommand(shape.name, shape.help);
    auto lattice = std::make_shared<std::vector<std::string>>(shape.positionals.size());
    auto settings = std::make_shared<std::vector<std::string>>();
    auto inside = std::make_shared<bool>(false);
    for (size_t k = 0; k < shape.positionals.size(); ++k)
      sub->add_option(shape.positionals[k].name, (*lattice)[k], std::string("sets ") + shape.positionals[k].field)
          ->required();
    sub->add_option("FIELD=VALUE", *settings, "further designer-set fields of the factory");
    if (shape.insideFlag) sub->add_flag("--inside", *inside, "also place the interior knots");
    sub->fallthrough();
    sub->final_callback([call, lattice, settings, inside, &shape] {
      RunGenerate(shape, *lattice, *settings, *inside, *call);
    });
  }
}

// --- solve --------------------------------------------------------------------

std::string IntsJson(const std::vector<int>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + std::to_string(v[i]);
  return out + "]";
}

// A damaged file can make either search run for minutes; this many steps
// take about a second.
constexpr long long kDefaultMaxSteps = 20'000'000;

std::string GaveUp(long long steps) {
  return "gave up after " + std::to_string(steps) + " steps (raise --max-steps to search further)";
}

std::string ListedSolutions(const MinimalBoard& board, bool rules, int max, long long maxSteps) {
  Solver solver(board, rules);
  solver.maxSteps = maxSteps;
  const auto solutions = solver.FindNSolutions(max);
  if (solver.gaveUp) throw CommandError(GaveUp(solver.stepsTaken));
  std::string out = "{\"count\": " + std::to_string(solutions.size()) + ", \"solutions\": [";
  for (size_t i = 0; i < solutions.size(); ++i)
    out += std::string(i ? ", " : "") + "{\"colors\": " + IntsJson(solutions[i].colors) +
           ", \"direction\": " + IntsJson(solutions[i].direction) + "}";
  return out + "]}\n";
}

void RegisterSolve(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand("solve", "Count a level file's solutions (1 = unique)");
  auto path = std::make_shared<std::string>();
  auto max = std::make_shared<int>(2);
  auto noRules = std::make_shared<bool>(false);
  auto literal = std::make_shared<bool>(false);
  auto maxSteps = std::make_shared<long long>(kDefaultMaxSteps);
  cmd->add_option("FILE", *path, "a level file")->required();
  cmd->add_option("--max", *max, "stop after this many solutions (default 2)")->check(CLI::NonNegativeNumber);
  cmd->add_flag("--no-rules", *noRules, "let lines touch themselves (the solver without OnlyShortest)");
  cmd->add_flag("--literal", *literal, "run the step-by-step search and list the solutions it finds");
  cmd->add_option("--max-steps", *maxSteps,
                  "give up after this many search steps (default " + std::to_string(kDefaultMaxSteps) +
                      ", 0 = never)")
      ->check(CLI::NonNegativeNumber);
  cmd->callback([path, max, noRules, literal, maxSteps] {
    const KnotLIst list = ReadLevelFile(*path);
    const MinimalBoard board = Solver::KnotListToMinimalBoard(list);
    if (board.colorPoints.empty()) throw CommandError(*path + " has no coloured ends to join");
    std::string out;
    if (*literal) {
      out = ListedSolutions(board, !*noRules, *max, *maxSteps);
    } else {
      try {
        SolutionCounter counter(board, !*noRules, &list);
        counter.maxSteps = *maxSteps;
        const int count = counter.CountUpTo(*max);
        if (counter.GaveUp()) throw CommandError(GaveUp(counter.steps));
        out = "{\"count\": " + std::to_string(count) + "}\n";
      } catch (const UnsupportedBoard&) {
        // Odd neighbour lists: only the step-by-step search knows the count.
        out = ListedSolutions(board, !*noRules, *max, *maxSteps);
      }
    }
    std::fputs(out.c_str(), stdout);
  });
}

}  // namespace

KNOTWORK_CLI_COMMAND(RegisterGenerate);
KNOTWORK_CLI_COMMAND(RegisterSolve);

}  // namespace knotwork::cli
