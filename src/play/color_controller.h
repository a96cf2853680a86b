#pragma once
// The colour material table every coloured object reads: material c shows
// colour index c (0 is the look of an uncoloured knot or connection), and
// transparentColors holds the see-through variant of each. Looking up an
// index beyond either list throws std::out_of_range.
//
// A puzzle may use more colours than the table was made with: EnsureColors
// extends both lists through makeColor (the game's palette generates a
// distinct colour for any index), so no puzzle is refused for its number of
// colours.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/rendering.h"

namespace knotwork {

class ColorController : public engine::ComponentOf<ColorController> {
 public:
  std::vector<engine::MaterialRef> colors;
  std::vector<engine::MaterialRef> transparentColors;
  // The material of colour `c`, solid or see-through.
  std::function<engine::MaterialRef(int c, bool seeThrough)> makeColor;

  // Makes colours 0..maxColor available (when makeColor is set).
  void EnsureColors(int maxColor) {
    if (!makeColor || maxColor < 0) return;
    const std::size_t want = static_cast<std::size_t>(maxColor) + 1;
    while (colors.size() < want) colors.push_back(makeColor(static_cast<int>(colors.size()), false));
    while (transparentColors.size() < want)
      transparentColors.push_back(makeColor(static_cast<int>(transparentColors.size()), true));
  }
};

}  // namespace knotwork
