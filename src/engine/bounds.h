/*
 * Keeps a box as two corners that grow to take in points and other boxes. A new box is inverted,
 * with min above max, and counts as empty until something is added. Transformed builds a new box
 * from the mapped corners, so it may be looser than the shape inside.
 */
#pragma once
// An axis-aligned box in world or local space.
#include <limits>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>

#include "core/vector.h"

namespace knotwork::engine {

struct Bounds {
  Vector3 min{std::numeric_limits<float>::infinity()};
  Vector3 max{-std::numeric_limits<float>::infinity()};

  bool Empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Size() const { return Empty() ? Vector3(0) : max - min; }
  void Encapsulate(Vector3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    // A default box has infinite corners; adding them would stretch this one to infinity.
    if (b.Empty()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  bool Contains(Vector3 p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
  // The box around this one carried through `m` (all eight corners).
  Bounds Transformed(const glm::mat4& m) const {
    Bounds out;
    if (Empty()) return out;
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of i choose max for x, y and z: 5 gives (max, min, max).
      const Vector3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
      out.Encapsulate(Vector3(m * glm::vec4(c, 1)));
    }
    return out;
  }
  static Bounds FromCenterSize(Vector3 center, Vector3 size) {
    Bounds b;
    b.min = center - size * 0.5f;
    b.max = center + size * 0.5f;
    return b;
  }
};

}  // namespace knotwork::engine
