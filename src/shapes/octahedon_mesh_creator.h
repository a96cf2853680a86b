#pragma once
// The solid octahedron under an octahedron lattice, through the middle
// square's corners and the two apexes; flat-shaded, 24 vertices, eight
// triangles facing outward.
#include "core/mesh.h"

namespace knotwork {

class OctahedonMeshCreator {
 public:
  // `heigth` and `distance` as given to KnotLIst::CreateOctahedron.
  static MeshData CreateMesh(int heigth, float distance);
};

}  // namespace knotwork
