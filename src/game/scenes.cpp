#include "game/scenes.h"

#include "engine/engine.h"
#include "game/build_indices.h"
#include "game/main_menu_scene.h"
#include "game/play_scene.h"
#include "game/start_scene.h"
#include "game/tutorial_scene.h"

namespace knotwork::game {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kStartSceneBuildIndex, "Start", [](engine::Scene& scene) { SetUpStartScene(scene); });
  engine.RegisterScene(kPlaySceneBuildIndex, "Play", [](engine::Scene& scene) {
    CurrentPlayScene() = PlayScene{};
    SetUpPlayScene(scene, PlaySceneSettings(), &CurrentPlayScene());
  });
  engine.RegisterScene(kMainMenuBuildIndex, "Menu", [](engine::Scene& scene) { SetUpMainMenu(scene); });
  engine.RegisterScene(kTutorialSceneBuildIndex, "Tutorial", [](engine::Scene& s) { SetUpTutorialScene(s, &CurrentTutorialScene()); });
}

}  // namespace knotwork::game
