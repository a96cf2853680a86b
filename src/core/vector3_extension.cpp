/*
 * Converts points between cartesian and spherical form, each direction undoing the other up to
 * rounding and whole turns of the polar angle.
 */
#include "core/vector3_extension.h"

#include <cmath>
#include <limits>

namespace knotwork {

void Vector3Extension::SphericalToCartesian(float radius, float polar, float elevation, Vector3& outCart) {
  const float a = cosf(elevation) * radius;
  outCart.x = a * cosf(polar);
  outCart.y = sinf(elevation) * radius;
  outCart.z = a * sinf(polar);
}

void Vector3Extension::CartesianToSpherical(Vector3 cartCoords, float& outRadius, float& outPolar,
                                            float& outElevation) {
  if (cartCoords.x == 0.0f) cartCoords.x = std::numeric_limits<float>::denorm_min();
  outRadius = sqrtf(cartCoords.x * cartCoords.x + cartCoords.y * cartCoords.y + cartCoords.z * cartCoords.z);
  outPolar = atanf(cartCoords.z / cartCoords.x);
  // atanf covers just -π/2 to π/2, so the half with negative x needs half a turn more: x = -1, z =
  // 1 gives -π/4, then 3π/4.
  if (cartCoords.x < 0.0f) outPolar += 3.1415927f;
  outElevation = asinf(cartCoords.y / outRadius);
}

}  // namespace knotwork
