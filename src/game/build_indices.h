#pragma once
// The game's scenes by build index (the play scene's own is in play_scene.h).
namespace knotwork::game {

// What both mains open first: it routes the first start through the
// tutorial and every later one to the main menu.
constexpr int kStartSceneBuildIndex = 0;
// The main menu: level packs, their levels, the endless choice.
constexpr int kMainMenuBuildIndex = 2;
// The guided first puzzle.
constexpr int kTutorialSceneBuildIndex = 3;

}  // namespace knotwork::game
