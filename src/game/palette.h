#pragma once
// The default look of the puzzle: colour 0 a neutral grey, then distinct,
// saturated colours that read well on a dark background, each with a
// see-through variant for the other colours while one is drawn.
#include <vector>

#include "engine/rendering.h"

namespace knotwork::game {

// The material of colour c; any c >= 0 has one, distinct from its
// neighbours in number.
engine::MaterialRef PaletteMaterial(int c, bool seeThrough);
// `count` materials including colour 0 (at least 1).
std::vector<engine::MaterialRef> PaletteMaterials(int count, bool seeThrough);
// The colour of index c (0 grey).
engine::Color PaletteColor(int c);

constexpr int kPaletteSize = 64;
inline constexpr engine::Color kBackground{0.055f, 0.063f, 0.086f, 1};

}  // namespace knotwork::game
