#pragma once
// One node of the touch line tree: a knot, the path up to the root through
// previousLeaf, the knots that may still extend the path here, and the
// path's score (the pointer's accumulated distance from it; lower is better).
#include <memory>
#include <vector>

namespace knotwork {

class IKnot;

struct TouchLineLeaf {
  std::shared_ptr<TouchLineLeaf> previousLeaf;
  IKnot* knot = nullptr;
  std::vector<IKnot*> possibleNextKnots;
  double distance = 0;
};

}  // namespace knotwork
