// Lattice and surface mesh builders, each at the size a level uses and at
// about ten times as many knots. Everything is linear in the knot count but
// the cube (every pair of knots is tested) and the plane mesh (every cycle
// of the graph is searched, exponential: small planes only).
//
// The cube's target: a size-20 surface lattice (2,168 knots) in under 20 ms.
#include <benchmark/benchmark.h>

#include "core/log.h"
#include "model/knot_list.h"
#include "shapes/cube_mesh_creator.h"
#include "shapes/cuboid_mesh_generator.h"
#include "shapes/octahedon_mesh_creator.h"
#include "shapes/plane_mesh_generator.h"
#include "shapes/prisma_mesh_creator.h"
#include "shapes/pyramid_mesh_creator.h"
#include "shapes/torus_mesh_creator.h"

namespace knotwork {
namespace {

// Publishes the list's size as a user counter, so the report shows how many knots a timing stands
// for. It is a plain counter: the value is reported as assigned, not divided by time or
// iterations.
void Knots(benchmark::State& state, const KnotLIst& list) {
  state.counters["knots"] = static_cast<double>(list.knots.size());
}

void BM_Plane(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // The list is a temporary, so freeing it is timed along with building it. DoNotOptimize makes
  // the result count as used; without it the compiler could drop the work being measured.
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreatePlane(w, h, 1));
  // Timing stops when the loop ends, so building the list once more to count its knots adds
  // nothing to the measurement.
  Knots(state, KnotLIst::CreatePlane(w, h, 1));
}
// Each Args call registers one run, its values read back through range(0) and range(1): 8 by 8
// gives 64 and 25 by 26 gives 650, about ten times as much.
BENCHMARK(BM_Plane)->Args({8, 8})->Args({25, 26});

void BM_Cuboid(benchmark::State& state) {
  const int s = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreateCuboid(s, s, s, 1));
  Knots(state, KnotLIst::CreateCuboid(s, s, s, 1));
}
// Cubing the edge gives 125 and 1,331, so going from 5 to 11 is already a tenfold step.
BENCHMARK(BM_Cuboid)->Arg(5)->Arg(11);

void BM_CubeSurface(benchmark::State& state) {
  const int s = static_cast<int>(state.range(0));
  // False asks for the shell alone: at size 6 that is 6³ - 4³ = 152 knots.
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreateCube(s, 1, false));
  Knots(state, KnotLIst::CreateCube(s, 1, false));
}
// 152, 488, 2,168 (the target) and 21,602 knots.
BENCHMARK(BM_CubeSurface)->Arg(6)->Arg(10)->Arg(20)->Arg(61)->Unit(benchmark::kMillisecond);

void BM_CubeSolid(benchmark::State& state) {
  const int s = static_cast<int>(state.range(0));
  // True keeps the inside too, so knots grow with the cube of the size and the pairwise test with
  // its sixth power.
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreateCube(s, 1, true));
  Knots(state, KnotLIst::CreateCube(s, 1, true));
}
BENCHMARK(BM_CubeSolid)->Arg(5)->Arg(11)->Unit(benchmark::kMillisecond);

void BM_Torus(benchmark::State& state) {
  const int P = static_cast<int>(state.range(0)), B = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreateTorus(4, 1.5f, P, B, 0.2f));
  Knots(state, KnotLIst::CreateTorus(4, 1.5f, P, B, 0.2f));
}
// P·B goes from 12·24 = 288 to 36·80 = 2,880, while the other torus arguments stay fixed so that
// the two runs compare.
BENCHMARK(BM_Torus)->Args({12, 24})->Args({36, 80});

void BM_Prism(benchmark::State& state) {
  const int h = static_cast<int>(state.range(0)), c = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreatePrisma(h, c, 2));
  Knots(state, KnotLIst::CreatePrisma(h, c, 2));
}
BENCHMARK(BM_Prism)->Args({6, 8})->Args({20, 24});

void BM_Cylinder(benchmark::State& state) {
  const int h = static_cast<int>(state.range(0)), c = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreateCylinder(h, c, 2, 0.8f));
  Knots(state, KnotLIst::CreateCylinder(h, c, 2, 0.8f));
}
BENCHMARK(BM_Cylinder)->Args({6, 8})->Args({20, 24});

void BM_Ball(benchmark::State& state) {
  const int g = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreateNormalizedBall(g, 3));
  Knots(state, KnotLIst::CreateNormalizedBall(g, 3));
}
BENCHMARK(BM_Ball)->Arg(4)->Arg(13);

void BM_Pyramid(benchmark::State& state) {
  const int h = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreatePyramid(h, 1));
  Knots(state, KnotLIst::CreatePyramid(h, 1));
}
BENCHMARK(BM_Pyramid)->Arg(6)->Arg(18);

void BM_Octahedron(benchmark::State& state) {
  const int h = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(KnotLIst::CreateOctahedron(h, 1));
  Knots(state, KnotLIst::CreateOctahedron(h, 1));
}
BENCHMARK(BM_Octahedron)->Arg(5)->Arg(14);

// --- Surface meshes ----------------------------------------------------------

void BM_CubeMesh(benchmark::State& state) {
  // Built ahead of the loop so the lattice's pairwise test stays out of the mesh timing. The size
  // passed to CreateMesh has to agree with the one used here, so change both together.
  const KnotLIst cube = KnotLIst::CreateCube(6, 1, false);
  for (auto _ : state) benchmark::DoNotOptimize(CubeMeshCreator::CreateMesh(6, cube));
}
BENCHMARK(BM_CubeMesh);

void BM_CuboidMesh(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(CuboidMeshGenerator::CreateMesh(4, 5, 6, 1));
}
BENCHMARK(BM_CuboidMesh);

void BM_PrismMesh(benchmark::State& state) {
  const int c = static_cast<int>(state.range(0));
  const KnotLIst prism = KnotLIst::CreatePrisma(6, c, 2);
  for (auto _ : state) benchmark::DoNotOptimize(PrismaMeshCreator::CreateMesh(c, prism));
}
// The height stays at 6 for both runs; c alone grows tenfold, and it goes to the lattice and the
// mesh builder alike.
BENCHMARK(BM_PrismMesh)->Arg(8)->Arg(80);

void BM_PyramidMesh(benchmark::State& state) {
  // Has to outlive the loop: console writes would otherwise dominate the timing. The lines are
  // still stored, so that smaller cost is measured.
  LogCapture quiet;  // it logs its height and apex
  for (auto _ : state) benchmark::DoNotOptimize(PyramidMeshCreator::CreateMesh(6, 1));
}
BENCHMARK(BM_PyramidMesh);

void BM_OctahedronMesh(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OctahedonMeshCreator::CreateMesh(5, 1));
}
BENCHMARK(BM_OctahedronMesh);

void BM_TorusMesh(benchmark::State& state) {
  const int P = static_cast<int>(state.range(0)), B = static_cast<int>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(TorusMeshCreator::GenerateMesh(4, 1.5f, P, B, 0.2f));
}
BENCHMARK(BM_TorusMesh)->Args({12, 24})->Args({36, 80});

// Exponential by design; these are the largest planes it is meant for.
void BM_PlaneMesh(benchmark::State& state) {
  // One plane serves every iteration and the knot counter, so the timing covers the cycle search
  // and meshing but not the lattice.
  const KnotLIst plane =
      KnotLIst::CreatePlane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
  LogCapture quiet;  // it logs the number of cycles
  for (auto _ : state) benchmark::DoNotOptimize(PlaneMeshGenerator::GenereateMesh(plane));
  Knots(state, plane);
}
BENCHMARK(BM_PlaneMesh)->Args({3, 3})->Args({4, 4})->Args({4, 5})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace knotwork

// Defines main, which runs the benchmarks registered by the BENCHMARK lines above.
BENCHMARK_MAIN();
