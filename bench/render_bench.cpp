// Frame time of the renderer on this machine (Mesa's software renderer when
// there is no GPU) at 1280 x 720: a puzzle scene as the play scene shows
// it — knots, rods, the see-through surface mesh — turned a little every
// frame, through the engine, the scene bridge and the renderer, finished on
// the GPU before the clock stops. Counters: fps, knots, rods.
//
//   SDL_VIDEODRIVER=offscreen build/release/bench/render_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "game/play_scene.h"
#include "game/scenes.h"
#include "model/knot_list.h"
#include "platform/backend.h"
#include "platform/gl.h"
#include "platform/renderer.h"
#include "platform/scene_bridge.h"
#include "shapes/cube_mesh_creator.h"

namespace {

using namespace knotwork;
using namespace knotwork::engine;

struct Window {
  std::unique_ptr<platform::Backend> backend = platform::CreateBackend();
  platform::Renderer renderer;
  bool ok = false;
  // samples < 0: what the game asks for (4, none on a software renderer);
  // otherwise exactly that many.
  explicit Window(int samples) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (samples >= 0) setenv("KNOTWORK_SAMPLES", std::to_string(samples).c_str(), 1);
    else unsetenv("KNOTWORK_SAMPLES");
    platform::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.samples = samples < 0 ? 4 : samples;
    o.vsync = false;
    o.hidden = true;
    ok = backend->Open(o) && renderer.Init(nullptr);
  }
};

// A cube puzzle of `size` knots a side, surface only, as the play scene
// lays it out: end knots at scale 1, the others at 0.65, rods 0.3 wide
// between neighbours, a see-through surface mesh with three material slots,
// some colours already drawn.
struct PuzzleScene {
  int knots = 0, rods = 0;
  SceneObject* root = nullptr;
  void SetUp(Scene& s, int size) {
    KnotLIst list = KnotLIst::CreateCube(size, 1.0f, false);
    const Vector3 centre(-(size - 1) * 0.5f);
    list.Shift(centre);
    const Color palette[] = {{0.55f, 0.58f, 0.66f, 1}, {1, 0.42f, 0.42f, 1}, {0.31f, 0.8f, 0.77f, 1},
                             {1, 0.82f, 0.4f, 1},      {0.6f, 0.5f, 0.95f, 1}, {0.45f, 0.85f, 0.45f, 1}};
    std::vector<MaterialRef> mats;
    for (const Color& c : palette) mats.push_back(std::make_shared<Material>("c", c));
    SceneObject* cam = s.CreateObject("camera");
    cam->AddComponent<Camera>()->fieldOfView = 50;
    cam->transform.SetPosition({0, 0, -size * 2.2f});
    root = s.CreateObject("puzzle");
    for (size_t i = 0; i < list.knots.size(); ++i) {
      SceneObject* k = s.CreateObject("knot", root);
      k->transform.SetPosition(list.knots[i]);
      const bool end = i % 9 == 0;
      k->transform.SetLocalScale(Vector3(end ? 1.0f : 0.65f));
      k->AddComponent<MeshHolder>()->SetMesh(primitives::Sphere());
      k->AddComponent<MeshRenderer>()->SetMaterial(mats[end ? 1 + i % 5 : 0]);
      ++knots;
    }
    for (size_t i = 0; i < list.knots.size(); ++i)
      for (int j : list.connections[i]) {
        if (j <= static_cast<int>(i)) continue;
        const Vector3 a = list.knots[i], b = list.knots[j];
        SceneObject* r = s.CreateObject("rod", root);
        r->transform.SetPosition(a + (b - a) * 0.5f);
        r->transform.LookAt(b);
        r->transform.Rotate({1, 0, 0}, 90);
        r->transform.SetLocalScale({0.3f, Distance(a, b) * 0.5f, 0.3f});
        r->AddComponent<MeshHolder>()->SetMesh(primitives::Rod());
        r->AddComponent<MeshRenderer>()->SetMaterial(mats[(i + j) % 7 == 0 ? 2 : 0]);
        ++rods;
      }
    list.Shift(-centre);
    auto mesh = std::make_shared<knotwork::MeshData>(CubeMeshCreator::CreateMesh(size, list));
    SceneObject* surface = s.CreateObject("surface", root);
    surface->transform.SetPosition(centre);
    surface->AddComponent<MeshHolder>()->SetMesh(mesh);
    auto glass = std::make_shared<Material>("surface", Color(0.7f, 0.75f, 0.9f, 0.12f), true);
    surface->AddComponent<MeshRenderer>()->SetMaterials({glass, glass, glass});
  }
};

void BM_PuzzleFrame(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Window w(static_cast<int>(state.range(1)));
  if (!w.ok) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  Engine engine(Vector2Int{1280, 720});
  PuzzleScene puzzle;
  engine.RegisterScene(0, "puzzle", [&](Scene& s) { puzzle.SetUp(s, size); });
  engine.LoadScene(0);
  platform::SceneBridge bridge(w.renderer);
  InputSnapshot none;
  uint8_t pixel[4];
  for (auto _ : state) {
    puzzle.root->transform.Rotate({0, 1, 0}, 0.5f, Space::World);
    engine.Frame(1.0f / 60, none, {1280, 720});
    platform::DrawFrame f;
    bridge.BuildViews(engine.GetScene(), 1280, 720, f);
    w.renderer.Render(f);
    // Reading one pixel waits for the GPU to finish the frame.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    w.backend->Present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["knots"] = puzzle.knots;
  state.counters["rods"] = puzzle.rods;
}
// Sizes 6 (a big level) and 10 (the largest level shape), with and without
// 4x multisampling (the game asks for it; a driver may refuse).
BENCHMARK(BM_PuzzleFrame)->Args({6, 0})->Args({6, 4})->Args({10, 0})->Args({10, 4})->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own play scene on a generated cube puzzle (uniqueness is not
// checked: it costs generation time, not drawing time), widgets included,
// through the same bridge calls as the game's main loop.
void BM_PlaySceneFrame(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Window w(-1);
  if (!w.ok) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  game::PlaySceneOptions& play = game::PlaySceneSettings();
  play.source = game::PuzzleSource::Generator;
  play.generator.shape = game::PuzzleShape::Cube;
  play.generator.size = size;
  play.generator.colors = size * 2;
  play.generator.uniqueSolution = false;
  Engine engine(Vector2Int{1280, 720});
  game::RegisterScenes(engine);
  engine.LoadScene(game::kPlaySceneBuildIndex);
  InputSnapshot none;
  engine.Frame(1.0f / 60, none, {1280, 720});
  platform::SceneBridge bridge(w.renderer);
  uint8_t pixel[4];
  int64_t frames = 0;
  for (auto _ : state) {
    // Turn the camera as a held key would, so every frame is a new view.
    InputSnapshot turning;
    turning.keyHeld[static_cast<size_t>(Key::A)] = true;
    engine.Frame(1.0f / 60, turning, {1280, 720});
    platform::DrawFrame f;
    bridge.BuildViews(engine.GetScene(), 1280, 720, f);
    bridge.BuildInterface(engine.GetScene(), f);
    w.renderer.Render(f);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    w.backend->Present();
    ++frames;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["instances"] = w.renderer.Stats().instances;
}
BENCHMARK(BM_PlaySceneFrame)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
