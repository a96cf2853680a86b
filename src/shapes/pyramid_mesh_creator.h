#pragma once
// The solid square pyramid under a pyramid lattice, through the base corners
// and the apex; flat-shaded, 16 vertices, six triangles facing outward.
#include "core/mesh.h"

namespace knotwork {

class PyramidMeshCreator {
 public:
  // Same arguments as KnotLIst::CreatePyramid. Logs `heigth` and then the
  // apex position, one information line each.
  static MeshData CreateMesh(int heigth, float distance);
};

}  // namespace knotwork
