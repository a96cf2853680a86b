#include "shapes/pyramid_mesh_creator.h"

#include <string>

#include "core/log.h"
#include "shapes/vector_text.h"

namespace knotwork {

MeshData PyramidMeshCreator::CreateMesh(int heigth, float distance) {
  const float lo = static_cast<float>(1 - heigth) * 0.5f * distance;
  const float hi = static_cast<float>(heigth - 1) * 0.5f * distance;
  const Vector3 p0(lo, lo, lo), p1(hi, lo, lo), p2(hi, lo, hi), p3(lo, lo, hi), p4(0.0f, hi, 0.0f);
  Log::Info(std::to_string(heigth));
  Log::Info(shapes::VectorText(p4));

  // The slanted normals are left unnormalised (length √5): the apex stands
  // twice the base half-width high, so (0, 1, -2) and its turns point along
  // the faces.
  const Vector3 down(0, -1, 0), front(0, 1, -2), right(2, 1, 0), back(0, 1, 2), left(-2, 1, 0);
  std::vector<Vector3> vertices = {p0, p1, p2, p3, p0, p1, p4, p1, p2, p4, p2, p3, p4, p3, p0, p4};
  std::vector<Vector3> normals = {down,  down,  down,  down, front, front, front, right,
                                  right, right, back,  back, back,  left,  left,  left};
  MeshData mesh;
  mesh.Clear();
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles({0, 1, 2, 2, 3, 0, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13});
  mesh.SetNormals(std::move(normals));
  mesh.Optimize();
  return mesh;
}

}  // namespace knotwork
