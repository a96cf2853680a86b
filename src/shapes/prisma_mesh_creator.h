#pragma once
// The solid prism (or cylinder approximation) under a prism or cylinder
// lattice: flat sides between the lowest and the highest ring, and two caps.
#include "core/mesh.h"
#include "model/knot_list.h"

namespace knotwork {

class PrismaMeshCreator {
 public:
  // `circumference` must be the lattice's ring size. Throws std::out_of_range
  // below 2 (no polygon) or when the lattice holds fewer knots than one ring,
  // and std::invalid_argument when its knot count is not whole rings.
  static MeshData CreateMesh(int circumference, const KnotLIst& list);
};

}  // namespace knotwork
