#pragma once
// The colour material table every coloured object reads: material c shows
// colour index c (0 is the look of an uncoloured knot or connection), and
// transparentColors holds the see-through variant of each. Looking up an
// index beyond either list throws std::out_of_range.
#include <vector>

#include "engine/component.h"
#include "engine/rendering.h"

namespace knotwork {

class ColorController : public engine::ComponentOf<ColorController> {
 public:
  std::vector<engine::MaterialRef> colors;
  std::vector<engine::MaterialRef> transparentColors;
};

}  // namespace knotwork
