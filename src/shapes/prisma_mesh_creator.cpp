/*
 * Builds a prism from the first and last rings of the knot list; rings between them only count
 * towards the size checks. Sides come first with four vertices each, then one copy of the bottom
 * ring and one of the top, and the triangle indices rely on that order.
 */
#include "shapes/prisma_mesh_creator.h"

#include <stdexcept>
#include <string>

namespace knotwork {

MeshData PrismaMeshCreator::CreateMesh(int circumference, const KnotLIst& list) {
  const int C = circumference;
  const int n = static_cast<int>(list.knots.size());
  if (C < 2)
    throw std::out_of_range("PrismaMeshCreator: a ring of " + std::to_string(C) + " knots has no sides");
  if (n < C)
    throw std::out_of_range("PrismaMeshCreator: " + std::to_string(n) + " knots are fewer than one ring of " +
                            std::to_string(C));
  // Another ring size would take the top ring from the wrong knots.
  if (n % C != 0)
    throw std::invalid_argument("PrismaMeshCreator: " + std::to_string(n) + " knots are not whole rings of " +
                                std::to_string(C));
  // The modulo wraps i + 1 on the last side back to knot 0, which closes the ring.
  auto bottom = [&](int i) { return list.knots[i % C]; };
  auto top = [&](int i) { return list.knots[n - C + i % C]; };

  std::vector<Vector3> vertices;
  vertices.reserve(6 * static_cast<size_t>(C));
  for (int i = 0; i < C; ++i) vertices.insert(vertices.end(), {bottom(i), top(i), bottom(i + 1), top(i + 1)});
  for (int i = 0; i < C; ++i) vertices.push_back(bottom(i));
  for (int i = 0; i < C; ++i) vertices.push_back(top(i));

  std::vector<int> triangles;
  // Two triangles per side and C - 2 per cap make 4C - 4: a ring of 6 needs 12 + 8 = 20.
  triangles.reserve(3 * (4 * static_cast<size_t>(C) - 4));
  for (int i = 0; i < C; ++i) {
    const int b = 4 * i;
    triangles.insert(triangles.end(), {b, b + 3, b + 2, b, b + 1, b + 3});
  }
  // Fans over the caps, turned so both face away from the body.
  for (int j = 0; j + 2 < C; ++j) triangles.insert(triangles.end(), {4 * C, 4 * C + j + 1, 4 * C + j + 2});
  // The top cap starts at 5C, after 4C side vertices and C bottom ones. For C = 4 it gives (20,
  // 22, 21) and (20, 23, 22); for C = 2 both caps are empty.
  for (int j = 0; j + 2 < C; ++j) triangles.insert(triangles.end(), {5 * C, 5 * C + j + 2, 5 * C + j + 1});

  MeshData mesh;
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateNormals();
  mesh.Optimize();
  return mesh;
}

}  // namespace knotwork
