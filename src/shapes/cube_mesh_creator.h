#pragma once
// The solid box under a cube lattice: a closed, flat-shaded mesh through the
// lattice's eight corner knots (24 vertices, 12 triangles facing outward).
#include "core/mesh.h"
#include "model/knot_list.h"

namespace knotwork {

class CubeMeshCreator {
 public:
  // `list` must come from KnotLIst::CreateCube(length, distance, inside), in
  // either mode. Throws std::out_of_range when the lattice is too small for
  // the corner ids of `length`, and std::invalid_argument when its knot count
  // is not that of a cube lattice of `length` (the corners would be wrong).
  static MeshData CreateMesh(int length, const KnotLIst& list);
};

}  // namespace knotwork
