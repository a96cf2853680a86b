#pragma once
// A ray and what a ray cast hits. Hits are plain values.
#include <limits>

#include "core/vector.h"

namespace knotwork::engine {

class Collider;
class SceneObject;

struct Ray {
  Vector3 origin{0};
  Vector3 direction{0, 0, 1};  // unit length
  Ray() = default;
  // The direction is normalised here.
  Ray(Vector3 o, Vector3 d);
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's scene object
  Vector3 point{0};
  Vector3 normal{0};              // unit length, facing the ray
  float distance = 0;             // from the ray's origin, world units
};

constexpr float kUnlimited = std::numeric_limits<float>::infinity();

}  // namespace knotwork::engine
