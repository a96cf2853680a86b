#pragma once
// Conversions between cartesian points and spherical coordinates (radius,
// polar angle around the y axis measured from +x toward +z, elevation above
// the x-z plane). Angles are in radians; single precision throughout, with the
// maths library's own sinf/cosf/atanf/asinf so results round as on every
// other platform the levels were made on.
#include "core/vector.h"

namespace knotwork {

class Vector3Extension {
 public:
  // x = cos(elevation)·radius·cos(polar), y = sin(elevation)·radius,
  // z = cos(elevation)·radius·sin(polar).
  static void SphericalToCartesian(float radius, float polar, float elevation, Vector3& outCart);

  // A point on the y axis (x = 0) is treated as lying the smallest positive
  // float off it, so the polar angle stays defined (±π/2). At the origin the
  // elevation is not a number: the point has no direction.
  static void CartesianToSpherical(Vector3 cartCoords, float& outRadius, float& outPolar, float& outElevation);
};

}  // namespace knotwork
