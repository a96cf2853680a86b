#pragma once
// The solid box under a cuboid lattice, computed from the lattice's sizes:
// closed and flat-shaded, its corners the lattice's outermost knots.
#include "core/mesh.h"

namespace knotwork {

class CuboidMeshGenerator {
 public:
  // Same arguments as KnotLIst::CreateCuboid. A size of 1 along an axis gives
  // a flat box.
  static MeshData CreateMesh(int size_x, int size_y, int size_z, float distance);
};

}  // namespace knotwork
