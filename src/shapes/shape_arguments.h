#pragma once
// The ranges a lattice or mesh argument may take, and the one check of them.
// The builders themselves give an empty lattice for a count of 0 or less and
// compute whatever a spacing of NaN or 1e38 gives; a level or mesh built so
// is never what a designer meant, so the tools refuse such values with a
// sentence naming the argument and its range.
#include <string>
#include <string_view>

namespace knotwork::shape_arguments {

struct Range {
  double min;
  double max;
  bool whole;         // a whole number, else any real number
  bool minExclusive;  // min itself is not allowed (a length must be > 0)
};

// Knots along an edge, rings, knots per ring: at least `min` (a lattice
// needs that many to join up), at most kMaxCount.
inline constexpr double kMaxCount = 100'000;
constexpr Range Count(double min) { return {min, kMaxCount, true, false}; }
// Spacings and radii: positive and finite, small enough that the lattice's
// positions (length × count) stay well inside float range.
inline constexpr Range kLength{0, 1'000'000, false, true};
// Angles in radians.
inline constexpr Range kAngle{-1'000, 1'000, false, false};

// "a whole number from 1 to 100000", "a number above 0 and at most 1000000".
std::string Describe(const Range& range);
// Empty when `value` lies in `range` (NaN and infinities never do); else
// "<name> must be <range>, not <value>".
std::string Problem(std::string_view name, double value, const Range& range);

}  // namespace knotwork::shape_arguments
