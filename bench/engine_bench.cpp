// The engine's hot paths: one frame of a scene full of objects, and ray
// casts against many colliders plus a surface mesh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/log.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"

namespace {
using namespace knotwork;
using namespace knotwork::engine;

// A component whose hooks do nothing: what is measured is the engine's own
// cost per object.
class Idle : public ComponentOf<Idle> {
 protected:
  // Handing `this` to DoNotOptimize keeps the call from being optimized away as an empty body.
  void EachFrame() override { benchmark::DoNotOptimize(this); }
};

// Scene building and the first frame happen before the loop, so the timed part is only
// steady-state frames, each with the same step of 1/60 s and an empty input.
void BM_FrameOfIdleObjects(benchmark::State& state) {
  Log::SetConsole(false);
  const int count = static_cast<int>(state.range(0));
  Engine engine(EngineOptions{{1080, 1920}, {}, std::filesystem::temp_directory_path() / "knotwork-bench-prefs.toml"});
  engine.RegisterScene(0, "bench", [count](Scene& s) {
    // Knots under one parent, as a puzzle is laid out.
    SceneObject* parent = s.CreateObject("puzzle");
    for (int i = 0; i < count; ++i) {
      SceneObject* o = s.CreateObject("knot", parent);
      // Fills rows of 50 on the plane z = 0: i = 123 lands at x = 23, y = 2.
      o->transform.SetLocalPosition({static_cast<float>(i % 50), static_cast<float>(i / 50), 0});
      o->AddComponent<Idle>();
    }
  });
  engine.LoadScene(0);
  const InputSnapshot input;
  engine.Frame(1.0f / 60, input);  // start hooks
  for (auto _ : state) engine.Frame(1.0f / 60, input);
  state.counters["objects"] = count;
}
BENCHMARK(BM_FrameOfIdleObjects)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A bumpy ball of about `triangles` triangles and radius 3.
MeshRef Ball(int triangles) {
  // Each of the n x n grid cells becomes two triangles, so n is the root of half the count,
  // rounded down: 5000 gives n = 50 and exactly 5000 triangles, while 0 gives no triangles.
  const int n = static_cast<int>(std::sqrt(triangles / 2.0));
  std::vector<Vector3> v;
  std::vector<int> t;
  // Runs to n inclusive, giving (n + 1) squared vertices. The columns i = 0 and i = n coincide in
  // space, which lets the index arithmetic below go without wrapping.
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const float a = 6.2831853f * i / n, b = 3.1415927f * j / n;
      // The radius stays between 2.9 and 3.1, and the whole number of waves around the ball makes
      // the bumps meet at the seam.
      const float r = 3 + 0.1f * std::sin(5.0f * a) * std::sin(3.0f * b);
      v.push_back({r * std::sin(b) * std::cos(a), r * std::cos(b), r * std::sin(b) * std::sin(a)});
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // q is p's neighbour in the next column. With n = 50, i = 1, j = 2: p = 53, q = 104, and the
      // cell's triangles are 53, 104, 54 and 54, 104, 105.
      const int p = i * (n + 1) + j, q = p + n + 1;
      t.insert(t.end(), {p, q, p + 1, p + 1, q, q + 1});
    }
  auto m = std::make_shared<MeshData>();
  m->SetVertices(std::move(v));
  m->SetTriangles(std::move(t));
  return m;
}

struct RayScene {
  Engine engine{EngineOptions{{1080, 1920}, {}, std::filesystem::temp_directory_path() / "knotwork-bench-prefs.toml"}};
  Camera* camera = nullptr;
  std::vector<Ray> rays;

  RayScene(int spheres, int triangles) {
    Log::SetConsole(false);
    Scene& s = engine.GetScene();
    SceneObject* cam = s.CreateObject("camera");
    cam->transform.SetPosition({0, 0, -12});
    camera = cam->AddComponent<Camera>();
    // Knots on a shell around the surface mesh, as in play.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    SceneObject* parent = s.CreateObject("puzzle");
    for (int i = 0; i < spheres; ++i) {
      Vector3 d(u(rng), u(rng), u(rng));
      // The small offset keeps an all-zero draw from being normalized, which would divide by zero.
      d = glm::normalize(d + Vector3(1e-3f));
      SceneObject* k = s.CreateObject("knot", parent);
      k->transform.SetLocalPosition(d * 3.2f);
      k->AddComponent<SphereCollider>()->radius = 0.15f;
    }
    SceneObject* mesh = s.CreateObject("surface");
    mesh->AddComponent<MeshCollider>()->SetMesh(Ball(triangles));
    // Screen points stay within 400 pixels of the centre of the 1080 x 1920 screen, in x and in y.
    for (int i = 0; i < 256; ++i)
      rays.push_back(camera->ScreenPointToRay({540 + u(rng) * 400, 960 + u(rng) * 400, 0}));
  }
};

void BM_RaycastNearest(benchmark::State& state) {
  RayScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    // The mask wraps the index and relies on there being exactly 256 rays.
    auto hit = scene.engine.GetScene().Raycast(scene.rays[i++ & 255]);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
// The pairs are spheres and triangles: both together, the surface alone, then the spheres with no
// surface triangles.
BENCHMARK(BM_RaycastNearest)->Args({500, 5000})->Args({0, 5000})->Args({500, 0})->Unit(benchmark::kMicrosecond);

void BM_RaycastAllWithinRange(benchmark::State& state) {
  RayScene scene(500, 5000);
  size_t i = 0;
  for (auto _ : state) {
    auto hits = scene.engine.GetScene().RaycastAll(scene.rays[i++ & 255], 200);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_RaycastAllWithinRange)->Unit(benchmark::kMicrosecond);

void BM_BuildMeshHierarchy(benchmark::State& state) {
  MeshRef mesh = Ball(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The mesh is made once outside the loop; each pass builds and destroys a whole hierarchy over
    // it.
    TriangleBvh bvh(*mesh);
    benchmark::DoNotOptimize(bvh.NodeCount());
  }
  state.counters["triangles"] = static_cast<double>(mesh->TriangleCount());
}
BENCHMARK(BM_BuildMeshHierarchy)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
