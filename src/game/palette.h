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

// The same table for another look: `kind` and `emission` of every material
// (emission: the share of each colour that glows whatever the light).
std::vector<engine::MaterialRef> PaletteMaterials(int count, bool seeThrough, engine::MaterialKind kind, float emission,
                                                  engine::Color (*colorOf)(int));
// One material of such a table (for colours past the table's size).
engine::MaterialRef PaletteMaterial(int c, bool seeThrough, engine::MaterialKind kind, float emission,
                                    engine::Color (*colorOf)(int));

// A table for players with red-green or blue-yellow colour blindness: eight
// colours that stay apart under protan, deutan and tritan vision, repeated
// for larger puzzles (end knots carry numbers, so no pair relies on hue
// alone), and an uncoloured knot darker than any of them.
engine::Color SafePaletteColor(int c);
constexpr int kSafeDistinctColors = 8;

constexpr int kPaletteSize = 64;
inline constexpr engine::Color kBackground{0.055f, 0.063f, 0.086f, 1};

}  // namespace knotwork::game
