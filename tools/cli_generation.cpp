// knotwork-cli generate SHAPE ARGS… [FIELD=VALUE…] [--seed N] [-o FILE.bytes] [--log]
// knotwork-cli solve FILE [--max N] [--no-rules] [--literal] [--max-steps N]
//
// `generate` runs the shape's recipe: the lattice arguments are those of
// `lattice`, in the builder's order, and every other designer-set field of
// the factory is given by its own name (colorize=true minimumColors=5 …;
// unset fields are 0 or false, as on a fresh component).
// `--seed` seeds the shared random source so a designer can reproduce a
// puzzle; without it every run differs, as in the game.
//
// `solve` counts up to N solutions of a level file with the uniqueness check
// the generators use; `--literal` runs the step-by-step search instead and
// lists the solutions it finds. Either search stops after `--max-steps`
// steps with "gave up after N steps" rather than a count it cannot vouch for.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "cli.h"
#include "core/log.h"
#include "core/random.h"
#include "generation/factory_support.h"
#include "generation/recipe.h"
#include "generation/solution_counter.h"
#include "generation/solver.h"
#include "knot_list_json.h"
#include "model/knot_list_save_system.h"
#include "model/level_problems.h"

namespace knotwork::cli {
namespace {

// --- generate -------------------------------------------------------------------

struct GenerateCall {
  std::optional<uint64_t> seed;
  std::string output;
  bool log = false;
};

void RunGenerate(const ShapeArguments& shape, const std::vector<std::string>& lattice,
                 const std::vector<std::string>& settings, bool inside, const GenerateCall& call) {
  PuzzleRecipe recipe = PuzzleRecipe::Fresh(shape.shape);
  try {
    recipe.SetArguments(lattice);
    if (inside) recipe.Set("inside", "true");
    for (const std::string& s : settings) {
      const auto eq = s.find('=');
      if (eq == std::string::npos || eq == 0) throw CommandError("expected FIELD=VALUE, not '" + s + "'");
      recipe.Set(s.substr(0, eq), s.substr(eq + 1));
    }
  } catch (const std::invalid_argument& e) {
    throw CommandError(e.what());
  }
  // Without --seed every run differs, as in the game.
  recipe.SetSeed(call.seed ? *call.seed : std::random_device{}());

  // The factory's log lines would mix with the JSON on standard output;
  // they go to standard error on request.
  std::shared_ptr<KnotLIst> list;
  std::vector<LogLine> lines;
  auto print = [&] {
    if (call.log)
      for (const auto& l : lines) std::fprintf(stderr, "%s%s\n", l.level == LogLevel::Error ? "error: " : "", l.text.c_str());
  };
  RecipeGeneration g(recipe);
  while (!g.Step()) {
  }
  lines = g.Lines();
  if (!g.Result()) lines.push_back({LogLevel::Error, g.Error()});
  print();
  if (!g.Result()) throw CommandError(g.Error());
  list = g.Result();
  const int attempts = g.Attempts();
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
  for (const ShapeArguments& shape : RecipeShapeArguments()) {
    std::string help = shape.factory + ":";
    for (const auto& [display, field] : shape.arguments) help += " " + display;
    if (shape.insideFlag) help += " [--inside]";
    CLI::App* sub = cmd->add_subcommand(shape.shape, help);
    auto lattice = std::make_shared<std::vector<std::string>>(shape.arguments.size());
    auto settings = std::make_shared<std::vector<std::string>>();
    auto inside = std::make_shared<bool>(false);
    for (size_t k = 0; k < shape.arguments.size(); ++k)
      sub->add_option(shape.arguments[k].first, (*lattice)[k], "sets " + shape.arguments[k].second)->required();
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

// Colour numbers no knot uses are left out (the others keep their order):
// their empty entries would make the search join knot 0 to itself.
MinimalBoard WithoutUnusedColours(MinimalBoard board) {
  auto& pairs = board.colorPoints;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const Vector2Int& p) { return p.x == p.y; }), pairs.end());
  return board;
}

// The board the search runs on. A level with its lines drawn names each
// colour's start and finish end; a level of end knots only (no line steps
// at all, as a designer writes a puzzle before solving it) pairs the two
// knots of each colour, the lower id as the start end. Anything else — a
// line without an end, a colour with one knot or three — is refused with
// its reason, never counted as if it were a puzzle.
MinimalBoard BoardToSolve(const KnotLIst& list, const std::string& path) {
  const bool endsOnly = std::all_of(list.direction.begin(), list.direction.end(), [](int d) { return d == -1; });
  if (!endsOnly) {
    try {
      return WithoutUnusedColours(Solver::KnotListToMinimalBoard(list));
    } catch (const std::invalid_argument& e) {
      throw CommandError(path + ": not a valid level: " + e.what());
    }
  }
  MinimalBoard board;
  board.points = list.knots;
  board.connections = list.connections;
  std::vector<std::vector<int>> knotsOf(list.MaxColor() + 1);
  for (size_t k = 0; k < list.colors.size(); ++k)
    if (list.colors[k] > 0) knotsOf[list.colors[k]].push_back(static_cast<int>(k));
  board.colorPoints.assign(list.MaxColor(), Vector2Int(0, 0));
  for (int c = 1; c <= list.MaxColor(); ++c) {
    const auto& ends = knotsOf[c];
    if (ends.empty()) continue;
    if (ends.size() != 2)
      throw CommandError(path + ": not a valid level: colour " + std::to_string(c) + " has " +
                         std::to_string(ends.size()) + " knot(s) and no lines; a puzzle of end knots needs two");
    board.colorPoints[c - 1] = Vector2Int(ends[0], ends[1]);
  }
  return WithoutUnusedColours(std::move(board));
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
    // The solver indexes the graph freely and sizes its tables by colour
    // number: a damaged graph is refused with its reason first. (A stored
    // solution is not needed: finding one is what the solver is for.)
    if (const auto problems = GraphProblems(list); !problems.empty())
      throw CommandError(*path + ": not a valid level: " + LevelProblemsSummary(problems));
    const MinimalBoard board = BoardToSolve(list, *path);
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
