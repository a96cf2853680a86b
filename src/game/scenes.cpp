#include "game/scenes.h"

#include "engine/engine.h"
#include "game/play_scene.h"

namespace knotwork::game {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kPlaySceneBuildIndex, "Play", [](engine::Scene& scene) {
    CurrentPlayScene() = PlayScene{};
    SetUpPlayScene(scene, PlaySceneSettings(), &CurrentPlayScene());
  });
}

}  // namespace knotwork::game
