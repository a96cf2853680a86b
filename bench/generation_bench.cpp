// Puzzle generation: the step-by-step solver's speed, the uniqueness check
// per shape, and whole generated puzzles per preset (all attempts included).
//
// Generation runs inside a frame, so the figures that matter are the
// per-puzzle times: `median_ms` and `p90_ms` over the puzzles of a run, and
// `attempts` (mean) / `attempts_median` — how many lattices were built and
// thrown away per returned puzzle. Every run seeds the random source, so two
// runs of one build generate the same puzzles.
//
//   build/release/bench/generation_bench --benchmark_filter=Generate
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

namespace knotwork {
namespace {

// --- Presets: the designer-set fields of a level of each shape ----------------

struct Preset {
  const char* name;
  std::function<std::unique_ptr<AbstractKnotListFactory>()> make;
};

std::unique_ptr<AbstractKnotListFactory> Plane(int size, int colours) {
  auto f = std::make_unique<PlaneKnotListFactory>();
  f->width = f->heigth = size;
  f->distance = 1;
  // The colorizer needs more tries the more knots it must cover: 1000 never
  // fills a 20 x 20 grid, 10000 does at the first attempt.
  f->timeOut = std::max(1000, 25 * size * size);
  f->minimumLength = 3;
  f->colorize = f->minimizeColor = f->fullColor = f->OnlyOneSolution = true;
  f->minimumColors = colours;
  return f;
}

template <typename F>
void BoxFields(F& f, int minimum, int maximum) {
  f.timeoutNumber = 1000;
  f.minimumLength = 3;
  f.colorize = f.combineColors = f.OnlyOneSolution = true;
  f.minimumColors = minimum;
  f.maximumColors = maximum;
}

std::unique_ptr<AbstractKnotListFactory> Cube(int size, int minimum, int maximum) {
  auto f = std::make_unique<CubeKnotListFactory>();
  f->size = size;
  f->distance = 1;
  BoxFields(*f, minimum, maximum);
  return f;
}

std::unique_ptr<AbstractKnotListFactory> Cuboid(int x, int y, int z, int minimum, int maximum) {
  auto f = std::make_unique<CuboidFactory>();
  f->width = x;
  f->heigth = y;
  f->length = z;
  f->distance = 1;
  BoxFields(*f, minimum, maximum);
  return f;
}

std::unique_ptr<AbstractKnotListFactory> Torus(int perSmall, int circles, int minimum, int maximum) {
  auto f = std::make_unique<TorusKnotListFactory>();
  f->knotsPerSmallCircle = perSmall;
  f->knotsPerBigCircle = circles;
  f->radiusBigCircle = 3;
  f->radiusSmallCircle = 1;
  BoxFields(*f, minimum, maximum);
  return f;
}

std::unique_ptr<AbstractKnotListFactory> Prism(int circumference, int height, int colours) {
  auto f = std::make_unique<PrismaKnotListFactory>();
  f->circumference = circumference;
  f->heigth = height;
  f->distance = 1;
  f->colorize = f->minimizeColor = f->fullColor = f->OnlyOneSolution = true;
  f->minimumColors = colours;
  return f;
}

std::unique_ptr<AbstractKnotListFactory> Cylinder(int circumference, int height, int colours) {
  auto f = std::make_unique<CylinderKnotListFactory>();
  f->circumference = circumference;
  f->heigth = height;
  f->radius = 2;
  f->heigthDistance = 1;
  f->colors = colours;
  f->preferLongerConnection = true;
  return f;
}

std::unique_ptr<AbstractKnotListFactory> Ball(int grid, int maxColors) {
  auto f = std::make_unique<SphereKnotListFactory>();
  f->gridSize = grid;
  f->radius = 2;
  f->timeoutNumber = 1000;
  f->minimumLength = 3;
  f->colorize = f->minimizeColor = f->OnlyOneSolution = true;
  f->maxColors = maxColors;
  return f;
}

template <typename F>
std::unique_ptr<AbstractKnotListFactory> Stacked(int height, int maxColors) {
  auto f = std::make_unique<F>();
  if constexpr (std::is_same_v<F, PyramidKnotListFactory>)
    f->heigth = height;
  else
    f->heigthOneSide = height;
  f->distance = 1;
  f->colorize = f->combineColors = f->fullColors = f->OnlyOneSolution = true;
  f->maxColors = maxColors;
  return f;
}

const std::vector<Preset>& Presets() {
  static const std::vector<Preset> presets = {
      {"plane 5x5 (5 colours)", [] { return Plane(5, 5); }},
      {"plane 7x7 (7 colours)", [] { return Plane(7, 7); }},
      {"plane 9x9 (8 colours)", [] { return Plane(9, 8); }},
      {"plane 12x12 (12 colours)", [] { return Plane(12, 12); }},
      {"plane 15x15 (15 colours)", [] { return Plane(15, 15); }},
      {"plane 20x20 (20 colours)", [] { return Plane(20, 20); }},
      {"plane 30x30 (30 colours)", [] { return Plane(30, 30); }},
      {"cube 3 (4-6 colours)", [] { return Cube(3, 4, 6); }},
      {"cube 4 (5-7 colours)", [] { return Cube(4, 5, 7); }},
      {"cube 5 (12-14 colours)", [] { return Cube(5, 12, 14); }},
      {"cube 5 (14-16 colours)", [] { return Cube(5, 14, 16); }},
      {"cube 6 (19-22 colours)", [] { return Cube(6, 19, 22); }},
      {"cube 8 (38-42 colours)", [] { return Cube(8, 38, 42); }},
      {"cuboid 3x4x5 (7-10 colours)", [] { return Cuboid(3, 4, 5, 7, 10); }},
      {"torus 4x8 (4-6 colours)", [] { return Torus(4, 8, 4, 6); }},
      {"torus 6x12 (9-11 colours)", [] { return Torus(6, 12, 9, 11); }},
      {"torus 8x16 (16-19 colours)", [] { return Torus(8, 16, 16, 19); }},
      {"prism 6x5 (4 colours)", [] { return Prism(6, 5, 4); }},
      {"cylinder 8x6 (6 colours)", [] { return Cylinder(8, 6, 6); }},
      {"ball 2 (at most 6 colours)", [] { return Ball(2, 6); }},
      {"ball 3 (at most 10 colours)", [] { return Ball(3, 10); }},
      {"ball 4 (at most 16 colours)", [] { return Ball(4, 16); }},
      {"pyramid 4 (at most 6 colours)", [] { return Stacked<PyramidKnotListFactory>(4, 6); }},
      {"pyramid 5 (at most 8 colours)", [] { return Stacked<PyramidKnotListFactory>(5, 8); }},
      {"octahedron 3 (at most 5 colours)", [] { return Stacked<OctahedonKnotListFactory>(3, 5); }},
      {"octahedron 4 (at most 8 colours)", [] { return Stacked<OctahedonKnotListFactory>(4, 8); }},
  };
  return presets;
}

// The process's peak resident memory so far; run one case per process
// (--benchmark_filter) to read it per case.
double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

// --- Whole puzzles -------------------------------------------------------------

void BM_Generate(benchmark::State& state, const Preset* preset) {
  Log::SetConsole(false);
  Random::Seed(20261222);
  auto factory = preset->make();
  std::vector<double> ms, attempts;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto list = factory->CreateKnotList();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    attempts.push_back(detail::LastAttemptCount());
    benchmark::DoNotOptimize(list);
  }
  double total = 0;
  for (double a : attempts) total += a;
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p90_ms"] = Percentile(ms, 0.9);
  state.counters["attempts"] = attempts.empty() ? 0 : total / attempts.size();
  state.counters["attempts_median"] = Percentile(attempts, 0.5);
  state.counters["rss_MB"] = PeakRssMb();
}

// --- The uniqueness check on unique puzzles -------------------------------------

// Distinct puzzles per preset for the per-puzzle checks.
constexpr int kPuzzles = 21;

// Unique puzzles of a preset, made once.
const std::vector<KnotLIst>& UniquePuzzles(const Preset& preset, int count) {
  static std::vector<std::pair<std::string, std::vector<KnotLIst>>> cache;
  for (const auto& [name, lists] : cache)
    if (name == preset.name) return lists;
  Log::SetConsole(false);
  Random::Seed(7);
  auto factory = preset.make();
  std::vector<KnotLIst> lists;
  for (int i = 0; i < count; ++i) lists.push_back(*factory->CreateKnotList());
  cache.emplace_back(preset.name, std::move(lists));
  return cache.back().second;
}

// What the factories run: the exact count, with the puzzle as the hint.
void BM_UniquenessCheck(benchmark::State& state, const Preset* preset) {
  const auto& puzzles = UniquePuzzles(*preset, kPuzzles);
  size_t i = 0;
  std::vector<double> ms;
  double memo = 0;
  for (auto _ : state) {
    const KnotLIst& l = puzzles[i++ % puzzles.size()];
    const auto start = std::chrono::steady_clock::now();
    SolutionCounter counter(Solver::KnotListToMinimalBoard(l), true, &l);
    benchmark::DoNotOptimize(counter.CountUpTo(2));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    memo = std::max(memo, counter.MemoBytes() / 1048576.0);
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p90_ms"] = Percentile(ms, 0.9);
  state.counters["memo_MB"] = memo;
  state.counters["rss_MB"] = PeakRssMb();
}

// The step-by-step search, FindNSolutions(2), on the same puzzles. Only where
// it finishes in reasonable time; the note lists the rest.
void BM_FindNSolutions2(benchmark::State& state, const Preset* preset) {
  const auto& puzzles = UniquePuzzles(*preset, kPuzzles);
  size_t i = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    const KnotLIst& l = puzzles[i++ % puzzles.size()];
    const auto start = std::chrono::steady_clock::now();
    Solver solver(Solver::KnotListToMinimalBoard(l), true);
    benchmark::DoNotOptimize(solver.FindNSolutions(2));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_ms"] = Percentile(ms, 0.5);
}

// --- SolveStep throughput ----------------------------------------------------------

// Steps of the step-by-step search per second on a large board: a unique
// 9 x 9 plane (81 knots, 8 colours) and a unique cube of size 5 (98 knots).
void BM_SolveStep(benchmark::State& state, const Preset* preset) {
  const KnotLIst& l = UniquePuzzles(*preset, kPuzzles).front();
  const MinimalBoard board = Solver::KnotListToMinimalBoard(l);
  auto solver = std::make_unique<Solver>(board, true);
  constexpr int kBatch = 1 << 20;
  for (auto _ : state) {
    for (int s = 0; s < kBatch; ++s) {
      if (solver->SolveStep() == nullptr) {
        state.PauseTiming();
        solver = std::make_unique<Solver>(board, true);
        state.ResumeTiming();
      } else if (solver->IsFinished()) {
        solver->ResumePastSolution();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

const Preset* Find(const std::string& prefix) {
  for (const auto& p : Presets())
    if (std::string(p.name).rfind(prefix, 0) == 0) return &p;
  return nullptr;
}

[[maybe_unused]] const bool registered = [] {
  for (const auto& p : Presets()) {
    const std::string name = p.name;
    // At least 21 puzzles everywhere; more where they are quick.
    const bool slow = name.rfind("cube 5", 0) == 0 || name.rfind("cube 6", 0) == 0 ||
                      name.rfind("cube 8", 0) == 0 || name.rfind("torus 6x12", 0) == 0 ||
                      name.rfind("torus 8x16", 0) == 0 || name.rfind("ball 4", 0) == 0 ||
                      name.rfind("plane 15", 0) == 0 || name.rfind("plane 20", 0) == 0 ||
                      name.rfind("plane 30", 0) == 0;
    benchmark::RegisterBenchmark(("Generate/" + name).c_str(), BM_Generate, &p)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(slow ? kPuzzles : 60);
    if (name.rfind("cylinder", 0) == 0) continue;  // no uniqueness check
    benchmark::RegisterBenchmark(("UniquenessCheck/" + name).c_str(), BM_UniquenessCheck, &p)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(slow ? kPuzzles : 63);
  }
  // The literal search finishes on these in seconds at most; on cube 5 and
  // torus 6x12 it runs for minutes per puzzle.
  for (const char* prefix : {"plane 5x5", "plane 7x7", "plane 9x9", "cube 3", "cube 4", "cuboid", "torus 4x8",
                             "prism", "ball 2", "ball 3", "pyramid 4", "pyramid 5", "octahedron 3", "octahedron 4"})
    benchmark::RegisterBenchmark((std::string("FindNSolutions2/") + Find(prefix)->name).c_str(), BM_FindNSolutions2,
                                 Find(prefix))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(12);
  for (const char* prefix : {"plane 9x9", "cube 5"})
    benchmark::RegisterBenchmark((std::string("SolveStep/") + Find(prefix)->name).c_str(), BM_SolveStep,
                                 Find(prefix))
        ->Iterations(50);
  return true;
}();

}  // namespace
}  // namespace knotwork

BENCHMARK_MAIN();
