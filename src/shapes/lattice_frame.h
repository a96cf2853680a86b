#pragma once
// What every lattice builder shares: turning positions and forward
// neighbour lists into a fresh KnotLIst, and the torus point formula, which
// the torus lattice and the torus mesh must compute identically.
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "model/knot_list.h"

namespace knotwork::shapes {

// The single-precision 2π every round shape divides.
inline constexpr float kTwoPi = 6.2831855f;

// knots and forward lists become a lattice: every colour 0, every direction
// -1, and the backward edges appended by AddReversedConnectionsMissing.
KnotLIst FinishLattice(std::vector<Vector3> knots, std::vector<std::vector<int>> forward);

// Knot ids are ints: a lattice whose knot count would not fit throws
// std::length_error before anything is allocated. The count is taken as a
// double so that working it out cannot overflow; it is exact up to 2^53,
// far beyond the limit.
void CheckKnotCount(double count, const char* who);

// The largest squared length whose single-precision square root is at most
// `limit`. Square roots round correctly and monotonically, so
// sqrtf(d2) <= limit exactly when d2 <= this bound: a distance test can
// compare squares and still give the answer of comparing lengths. NaN (which
// nothing passes) for a negative or NaN limit.
float SquaredLengthBound(float limit);

// Place j on small circle i of the torus (P places per circle, B circles).
Vector3 TorusPoint(float radiusBigCircle, float radiusSmallCircle, int knotsPerCircle, int knotsBigCircle,
                   float smallCircleAngleOffset, int i, int j);

}  // namespace knotwork::shapes
