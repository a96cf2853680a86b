#include "shapes/cube_mesh_creator.h"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "shapes/box_mesh.h"

namespace knotwork {

namespace {

const Vector3& CornerKnot(const KnotLIst& list, int64_t id) {
  if (id < 0 || id >= static_cast<int64_t>(list.knots.size()))
    throw std::out_of_range("CubeMeshCreator: corner knot " + std::to_string(id) + " is outside the " +
                            std::to_string(list.knots.size()) + " knots of the lattice");
  return list.knots[static_cast<size_t>(id)];
}

}  // namespace

MeshData CubeMeshCreator::CreateMesh(int length, const KnotLIst& list) {
  const int64_t L = length;
  const int64_t n = static_cast<int64_t>(list.knots.size());
  // Corner ids of CreateCube: the first and last i-layers are complete faces.
  const std::array<Vector3, 8> corners = {
      CornerKnot(list, L - 1),              // (0, 0, L-1)
      CornerKnot(list, n - 1 - L * (L - 1)),  // (L-1, 0, L-1)
      CornerKnot(list, n - L * L),          // (L-1, 0, 0)
      CornerKnot(list, 0),                  // (0, 0, 0)
      CornerKnot(list, L * L - 1),          // (0, L-1, L-1)
      CornerKnot(list, n - 1),              // (L-1, L-1, L-1)
      CornerKnot(list, n - L),              // (L-1, L-1, 0)
      CornerKnot(list, L * (L - 1)),        // (0, L-1, 0)
  };
  // A lattice of another size still has knots at these ids, just not the
  // corners; catch that rather than build a wrong box.
  const int64_t inner = L >= 2 ? (L - 2) * (L - 2) * (L - 2) : 0;
  if (n != L * L * L && n != L * L * L - inner)
    throw std::invalid_argument("CubeMeshCreator: a lattice of " + std::to_string(n) +
                                " knots is not a cube lattice of size " + std::to_string(length));
  const std::array<Vector3, 6> normals = {Vector3(0, -1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1),
                                          Vector3(0, 0, -1), Vector3(1, 0, 0),  Vector3(0, 1, 0)};
  return shapes::BoxMesh(corners, normals, shapes::BoxWinding::Cube);
}

}  // namespace knotwork
