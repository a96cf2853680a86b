/*
 * Expands eight corners into 24 vertices, four per face, so each face can carry its own normal and
 * texture coordinates without sharing them at the edges.
 */
#include "shapes/box_mesh.h"

#include <vector>

namespace knotwork::shapes {

MeshData BoxMesh(const std::array<Vector3, 8>& c, const std::array<Vector3, 6>& faceNormals, BoxWinding winding) {
  static constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {7, 4, 0, 3}, {4, 5, 1, 0},
                                       {6, 7, 3, 2}, {5, 6, 2, 1}, {7, 6, 5, 4}};
  std::vector<Vector3> vertices, normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  for (int f = 0; f < 6; ++f) {
    for (int corner : kFaces[f]) {
      vertices.push_back(c[corner]);
      normals.push_back(faceNormals[f]);
    }
    uv.insert(uv.end(), {Vector2(1, 1), Vector2(0, 1), Vector2(0, 0), Vector2(1, 0)});
    // Vertices are appended face by face, so face f starts at 4 * f. For face 1, b is 4: Cube
    // emits (7, 5, 4) and (7, 6, 5), Cuboid (4, 5, 7) and (5, 6, 7).
    const int b = 4 * f;
    if (winding == BoxWinding::Cube)
      triangles.insert(triangles.end(), {b + 3, b + 1, b, b + 3, b + 2, b + 1});
    else
      triangles.insert(triangles.end(), {b, b + 1, b + 3, b + 1, b + 2, b + 3});
  }
  MeshData mesh;
  mesh.Clear();
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles(std::move(triangles));
  mesh.SetNormals(std::move(normals));
  mesh.SetUv(std::move(uv));
  mesh.Optimize();
  return mesh;
}

}  // namespace knotwork::shapes
