// Play on the largest puzzle a level uses: a size-10 cube surface, 488
// knots and their rods.
//
// Targets: instantiating it (knot and rod objects, end colours, connection
// width, touch areas) in under 20 ms; a frame of drawing on it well under a
// millisecond.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/log.h"
#include "core/random.h"
#include "engine/camera.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "game/play_scene.h"
#include "generation/cube_knot_list_factory.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/static_level_dat.h"

namespace knotwork {
namespace {

std::shared_ptr<KnotLIst> Cube10() {
  static std::shared_ptr<KnotLIst> list = [] {
    Random::Seed(7);
    CubeKnotListFactory f;
    f.size = 10;
    f.distance = 2;
    f.timeoutNumber = 1000;
    f.colorize = true;
    f.minimumLength = 3;
    f.combineColors = true;
    f.minimumColors = 30;
    f.maximumColors = 60;
    f.OnlyOneSolution = false;
    return f.CreateKnotList();
  }();
  return list;
}

struct Scene {
  engine::Harness h{Vector2Int{1080, 1920}};
  game::PlayScene ps;
  Scene() {
    StaticLevelDat::Clear();
    StaticLevelDat::list = Cube10();
    game::PlaySceneOptions o;
    o.source = game::PuzzleSource::Level;
    h.RegisterScene(game::kPlaySceneBuildIndex, "Play", [this, o](engine::Scene& s) { game::SetUpPlayScene(s, o, &ps); });
    h.LoadScene(game::kPlaySceneBuildIndex);
    h.Step();
  }
};

void BM_InstantiateCube10(benchmark::State& state) {
  Log::SetConsole(false);
  Scene s;
  auto list = Cube10();
  for (auto _ : state) {
    state.PauseTiming();
    s.ps.instantiator->RemoveInstantiatedImmediate();
    s.h.Step();
    state.ResumeTiming();
    s.ps.instantiator->InstantiateKnotList(list, Vector3(0), Vector3(1));
    s.ps.instantiator->UpdateConnectionSize(0.2f);
  }
  state.counters["knots"] = static_cast<double>(s.ps.instantiator->knots.size());
  state.counters["objects"] = static_cast<double>(s.ps.puzzleParent->ChildCount());
}
BENCHMARK(BM_InstantiateCube10)->Unit(benchmark::kMillisecond);

// The whole scene load: set-up, creation hooks and the first frame, in which
// the instantiator builds the puzzle.
void BM_LoadPlaySceneCube10(benchmark::State& state) {
  Log::SetConsole(false);
  Scene s;
  for (auto _ : state) {
    s.h.LoadScene(game::kPlaySceneBuildIndex);
    s.h.Step();
  }
}
BENCHMARK(BM_LoadPlaySceneCube10)->Unit(benchmark::kMillisecond);

// A frame with the pointer held on a knot of the line being drawn: the ray
// cast, the drawing rules and every knot's visibility refresh.
void BM_DrawingFrameCube10(benchmark::State& state) {
  Log::SetConsole(false);
  Scene s;
  const KnotLIst& list = *s.ps.instantiator->list;
  const int start = list.GetStartKnot(1);
  const int next = list.GetNextKnot(start);
  const auto& cam = *s.ps.camera;
  s.h.Press(engine::Harness::ToScreen(cam, s.ps.instantiator->KnotPosition(start)));
  s.h.MoveTo(engine::Harness::ToScreen(cam, s.ps.instantiator->KnotPosition(next)));
  const Vector2 a = engine::Harness::ToScreen(cam, s.ps.instantiator->KnotPosition(start));
  const Vector2 b = engine::Harness::ToScreen(cam, s.ps.instantiator->KnotPosition(next));
  bool flip = false;
  for (auto _ : state) {
    s.h.MoveTo((flip = !flip) ? a : b);
  }
  s.h.Release();
}
BENCHMARK(BM_DrawingFrameCube10)->Unit(benchmark::kMicrosecond);

// Whole strokes along the solution's lines: press, one frame per knot,
// release; the time is per frame.
void BM_DrawingStrokeCube10(benchmark::State& state) {
  Log::SetConsole(false);
  Scene s;
  const KnotLIst& list = *s.ps.instantiator->list;
  std::vector<Vector3> path;
  for (int k = list.GetStartKnot(1); k != -1; k = list.GetNextKnot(k)) path.push_back(s.ps.instantiator->KnotPosition(k));
  int64_t frames = 0;
  for (auto _ : state) {
    s.h.DragWorld(*s.ps.camera, path);
    frames += static_cast<int64_t>(path.size()) + 1;
  }
  state.SetItemsProcessed(frames);
  // Microseconds per frame.
  state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(frames) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawingStrokeCube10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace knotwork

BENCHMARK_MAIN();
