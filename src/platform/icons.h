#pragma once
// The interface's icons, drawn from shapes (no image files): each icon is a
// short list of fill and cut steps in a unit box, rasterised at any size.
#include <string_view>
#include <vector>

#include "platform/vector_canvas.h"

namespace knotwork::platform {

enum class Icon : int {
  Star, StarOutline, Lock, Tick, Hand, Hint, Back, Settings,
  Close, Restart, Next, Play, Music, Sound, Menu, Dot, Undo, Share,
  SwipeRight, SwipeUp, Pinch,
  Count
};

// "star", "lock", "tick", "hand", "hint", "back", "settings", ...; Icon::Count
// when the name is not an icon.
Icon IconByName(std::string_view name);
std::string_view IconName(Icon icon);

// Paints the icon into `mask` in the square at (x, y) (top left, image rows
// downwards) with side `size`.
void DrawIcon(CoverageMask& mask, Icon icon, float x, float y, float size);

}  // namespace knotwork::platform
