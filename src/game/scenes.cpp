/*
 * Registers how the play and tutorial scenes are laid out, each filling a shared record of its
 * parts.
 */
#include "game/scenes.h"

#include "engine/engine.h"
#include "game/play_scene.h"
#include "game/tutorial_scene.h"

namespace knotwork::game {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kPlaySceneBuildIndex, "Play", [](engine::Scene& scene) {
    // Reset first, so no pointers from the previous load remain.
    CurrentPlayScene() = PlayScene{};
    SetUpPlayScene(scene, PlaySceneSettings(), &CurrentPlayScene());
  });
  engine.RegisterScene(kTutorialSceneBuildIndex, "Tutorial", [](engine::Scene& s) { SetUpTutorialScene(s, &CurrentTutorialScene()); });
}

}  // namespace knotwork::game
