// Making the game's offered puzzles away from the frame. In the browser
// (no threads) the making runs one attempt after another inside frames, so
// what matters there is the longest single attempt: `longest_attempt_ms`
// over the puzzles of a run, beside the whole puzzle's `median_ms` and the
// attempts it took. Each shape is measured at the largest size and colour
// count it offers; every run uses the same seeds.
//
//   build/release/bench/recipe_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "generation/recipe.h"

namespace knotwork {
namespace {

void BM_OfferedPuzzle(benchmark::State& state, const ShapeOffer* offer) {
  const int size = offer->maxSize, colors = offer->MaxColors(offer->maxSize);
  std::vector<double> totals;
  double longest = 0, attempts = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    RecipeGeneration g(RecipeForChoice(offer->shape, size, colors, seed++));
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    while (!done) {
      const auto before = std::chrono::steady_clock::now();
      done = g.Step();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    }
    totals.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    attempts += g.Attempts();
    benchmark::DoNotOptimize(g.Result());
  }
  std::sort(totals.begin(), totals.end());
  state.counters["median_ms"] = totals[totals.size() / 2];
  state.counters["longest_attempt_ms"] = longest;
  state.counters["attempts"] = attempts / static_cast<double>(totals.size());
}

const bool registered = [] {
  for (const ShapeOffer& o : ShapeOffers())
    benchmark::RegisterBenchmark(("OfferedPuzzle/" + o.shape + "-" + std::to_string(o.maxSize) + "-" +
                                  std::to_string(o.MaxColors(o.maxSize)))
                                     .c_str(),
                                 BM_OfferedPuzzle, &o)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
  return true;
}();

}  // namespace
}  // namespace knotwork

BENCHMARK_MAIN();
