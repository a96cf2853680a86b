#pragma once
// Colours: red, green, blue and alpha as floats in [0, 1]. glm's vec4 gives
// the arithmetic (mix for blends, * for tints); .r .g .b .a name the parts.
#include <glm/vec4.hpp>

namespace knotwork::engine {

using Color = glm::vec4;

namespace colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
}  // namespace colors

}  // namespace knotwork::engine
