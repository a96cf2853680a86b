/*
 * Derives the eight corners of a box centred on the origin from its knot counts and spacing, then
 * leaves faces and triangles to BoxMesh.
 */
#include "shapes/cuboid_mesh_generator.h"

#include "shapes/box_mesh.h"

namespace knotwork {

MeshData CuboidMeshGenerator::CreateMesh(int size_x, int size_y, int size_z, float distance) {
  // A row of n knots spans n - 1 steps, half on each side of zero: size 4 at distance 2 runs from
  // -3 to 3.
  const float xl = static_cast<float>(1 - size_x) * 0.5f * distance;
  const float xh = static_cast<float>(size_x - 1) * 0.5f * distance;
  const float yl = static_cast<float>(1 - size_y) * 0.5f * distance;
  const float yh = static_cast<float>(size_y - 1) * 0.5f * distance;
  const float zl = static_cast<float>(1 - size_z) * 0.5f * distance;
  const float zh = static_cast<float>(size_z - 1) * 0.5f * distance;
  const std::array<Vector3, 8> corners = {Vector3(xl, yl, zl), Vector3(xh, yl, zl), Vector3(xh, yl, zh),
                                          Vector3(xl, yl, zh), Vector3(xl, yh, zl), Vector3(xh, yh, zl),
                                          Vector3(xh, yh, zh), Vector3(xl, yh, zh)};
  // Normals follow the face table's order. Face 2 is (c4 c5 c1 c0), all at zl here, hence -z.
  const std::array<Vector3, 6> normals = {Vector3(0, -1, 0), Vector3(-1, 0, 0), Vector3(0, 0, -1),
                                          Vector3(0, 0, 1),  Vector3(1, 0, 0),  Vector3(0, 1, 0)};
  return shapes::BoxMesh(corners, normals, shapes::BoxWinding::Cuboid);
}

}  // namespace knotwork
