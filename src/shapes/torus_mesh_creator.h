#pragma once
// The torus surface under a torus lattice: one flat quad (two triangles) per
// lattice cell, each with its own four vertices, facing away from the tube's
// centre circle.
#include "core/mesh.h"

namespace knotwork {

class TorusMeshCreator {
 public:
  // Same arguments as KnotLIst::CreateTorus (offset in radians); the corners
  // are computed by the same formula, so they coincide with the knots.
  static MeshData GenerateMesh(float radiusBigCircle, float radiusSmallCircle, int knotsPerCircle,
                               int knotsBigCircle, float smallCircleAngleOffset);
};

}  // namespace knotwork
