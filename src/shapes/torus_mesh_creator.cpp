/*
 * Computes the torus points ring by ring into one flat array, then copies four of them for each
 * cell and joins them with two triangles. Both directions wrap round, so the surface closes
 * without a separate seam. The normals are calculated last, once vertices and triangles are set.
 */
#include "shapes/torus_mesh_creator.h"

#include "shapes/lattice_frame.h"

namespace knotwork {

MeshData TorusMeshCreator::GenerateMesh(float radiusBigCircle, float radiusSmallCircle, int knotsPerCircle,
                                        int knotsBigCircle, float smallCircleAngleOffset) {
  const int P = knotsPerCircle, B = knotsBigCircle;
  std::vector<Vector3> points;
  for (int i = 0; i < B; ++i)
    for (int j = 0; j < P; ++j)
      points.push_back(
          shapes::TorusPoint(radiusBigCircle, radiusSmallCircle, P, B, smallCircleAngleOffset, i, j));
  auto pt = [&](int i, int j) { return points[static_cast<size_t>(i) * P + j]; };

  std::vector<Vector3> vertices;
  std::vector<int> triangles;
  if (P > 0 && B > 0) {
    vertices.reserve(4 * points.size());
    triangles.reserve(6 * points.size());
  }
  for (int i = 0; i < B; ++i) {
    for (int k = 0; k < P; ++k) {
      const int q = i * P + k;
      // The remainder joins the last knot to the first: with P = 8, k = 7 pairs knots 7 and 0.
      vertices.insert(vertices.end(), {pt(i, k), pt(i, (k + 1) % P), pt((i + 1) % B, k), pt((i + 1) % B, (k + 1) % P)});
      triangles.insert(triangles.end(), {4 * q + 2, 4 * q + 1, 4 * q, 4 * q + 3, 4 * q + 1, 4 * q + 2});
    }
  }
  MeshData mesh;
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles(std::move(triangles));
  mesh.RecalculateNormals();
  mesh.Optimize();
  return mesh;
}

}  // namespace knotwork
