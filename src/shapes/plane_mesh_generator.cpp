/*
 * Turns the lattice's edge list into a graph, finds its cycles and fills each one with triangles
 * that index the knots directly.
 */
#include "shapes/plane_mesh_generator.h"

#include <string>

#include "core/log.h"
#include "shapes/graph_cycle_finder.h"

namespace knotwork {

MeshData PlaneMeshGenerator::GenereateMesh(const KnotLIst& list) {
  const Array2D<int> graph = To2D(list.EdgeLIstGraphRepresentation());
  const std::vector<std::vector<int>> cycles = GraphCycleFinder(graph).FindAllCycles();
  Log::Info("Cycles" + std::to_string(cycles.size()));

  std::vector<int> triangles;
  for (const auto& c : cycles) {
    if (c.size() <= 2) continue;
    // A cycle of four knots gives (c0, c1, c2) and (c0, c2, c3).
    for (size_t k = 0; k + 2 < c.size(); ++k) triangles.insert(triangles.end(), {c[0], c[k + 1], c[k + 2]});
  }
  MeshData mesh;
  mesh.SetVertices(list.knots);
  mesh.SetTriangles(std::move(triangles));
  return mesh;
}

}  // namespace knotwork
