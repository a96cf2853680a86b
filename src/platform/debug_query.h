#pragma once
// The test build's window into a running game: the puzzle on display as
// JSON — every knot with its colour and where the camera shows it, the
// stored solution's lines, whether the puzzle is solved, the buttons and
// texts on screen, the level menu's entries with their state — so end-to-end
// tests can aim real input at real knots without knowing any puzzle in
// advance. Built only with KNOTWORK_DEBUG_QUERY (the test builds); the
// player's build has none of it.
#include <string>

#include "engine/engine.h"

namespace knotwork::platform {

// Screen positions are drawable pixels from the top left (as a screenshot
// is read); `pixelRatio` converts them to window points / CSS pixels.
std::string DebugState(const engine::Engine& engine, int64_t frame, float pixelRatio);

}  // namespace knotwork::platform
