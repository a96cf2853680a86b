/*
 * Checks a number against a range and words the refusal; the bounds and the refused value go
 * through one formatter, so they read alike.
 */
#include "shapes/shape_arguments.h"

#include <cmath>
#include <cstdio>

namespace knotwork::shape_arguments {

namespace {
std::string Number(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[32];
  // Seven significant digits let the largest length bound print as 1000000, where the default six
  // would give 1e+06.
  std::snprintf(buffer, sizeof buffer, "%.7g", v);
  return buffer;
}
}  // namespace

std::string Describe(const Range& r) {
  if (r.whole) return "a whole number from " + Number(r.min) + " to " + Number(r.max);
  return std::string("a number ") + (r.minExclusive ? "above " : "from ") + Number(r.min) +
         (r.minExclusive ? " and at most " : " to ") + Number(r.max);
}

std::string Problem(std::string_view name, double value, const Range& r) {
  const bool below = r.minExclusive ? !(value > r.min) : !(value >= r.min);
  // floor leaves a whole number unchanged, so a Count range accepts 3 and refuses 2.5.
  const bool inside = std::isfinite(value) && !below && value <= r.max && (!r.whole || value == std::floor(value));
  if (inside) return {};
  return std::string(name) + " must be " + Describe(r) + ", not " + Number(value);
}

}  // namespace knotwork::shape_arguments
