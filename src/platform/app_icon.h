#pragma once
// The installable app's icon, drawn from shapes: a little puzzle of three
// linked colours on a grid of knots.
#include "platform/vector_canvas.h"

namespace knotwork::platform {

// `maskable`: the picture fills the whole square and keeps its art inside
// the middle 80 %, as launchers crop such icons to their own shapes.
RgbaImage DrawAppIcon(int size, bool maskable);

}  // namespace knotwork::platform
