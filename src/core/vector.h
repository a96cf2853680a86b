#pragma once
// The game's vector types. glm does the arithmetic; these names are the ones
// the rest of the code base speaks.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace knotwork {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;

// Straight-line distance in single precision, as positions are stored.
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

}  // namespace knotwork
