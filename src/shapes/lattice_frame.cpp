/*
 * Holds the steps lattice builders share: a size check, the assembly of a KnotLIst, a bound for
 * distance tests and the torus formula.
 */
#include "shapes/lattice_frame.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace knotwork::shapes {

KnotLIst FinishLattice(std::vector<Vector3> knots, std::vector<std::vector<int>> forward) {
  KnotLIst list;
  const size_t n = knots.size();
  list.knots = std::move(knots);
  list.colors.assign(n, 0);
  list.direction.assign(n, -1);
  list.connections = std::move(forward);
  // Gives knots without a forward list an empty one, so connections has one entry per knot before
  // the reversed edges are added.
  list.connections.resize(n);
  list.AddReversedConnectionsMissing();
  return list;
}

void CheckKnotCount(double count, const char* who) {
  if (count > static_cast<double>(INT_MAX)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", count);
    throw std::length_error(std::string(who) + ": " + text + " knots are more than a lattice can number");
  }
}

float SquaredLengthBound(float limit) {
  // Written as a negation so that NaN, which fails every comparison, is caught along with negative
  // limits.
  if (!(limit >= 0.0f)) return std::nanf("");
  if (sqrtf(INFINITY) <= limit) return INFINITY;  // limit is +inf
  // Non-negative floats order as their bit patterns do. Invariant:
  // sqrtf(lo) <= limit < sqrtf(hi).
  uint32_t lo = 0;
  uint32_t hi = std::bit_cast<uint32_t>(INFINITY);
  // Bisects until lo and hi are neighbouring floats, which makes lo the largest that passes. For
  // limit 2 that is the float just above 4, because its root still rounds to 2; limit * limit
  // would miss it.
  while (hi - lo > 1) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (sqrtf(std::bit_cast<float>(mid)) <= limit)
      lo = mid;
    else
      hi = mid;
  }
  return std::bit_cast<float>(lo);
}

Vector3 TorusPoint(float radiusBigCircle, float radiusSmallCircle, int knotsPerCircle, int knotsBigCircle,
                   float smallCircleAngleOffset, int i, int j) {
  const float alpha = kTwoPi / static_cast<float>(knotsPerCircle) * static_cast<float>(j) + smallCircleAngleOffset;
  const float beta = kTwoPi / static_cast<float>(knotsBigCircle) * static_cast<float>(i);
  // Angle 0 lies on the inner side of the tube: radii 3 and 1 give r = 2 there and 4 half a turn
  // on.
  const float r = radiusBigCircle - cosf(alpha) * radiusSmallCircle;
  return Vector3(r * cosf(beta), sinf(alpha) * radiusSmallCircle, sinf(beta) * r);
}

}  // namespace knotwork::shapes
