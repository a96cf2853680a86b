#include "game/start_scene.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "game/build_indices.h"
#include "game/palette.h"
#include "progress/start_tutorial_scene.h"

namespace knotwork::game {

void SetUpStartScene(engine::Scene& scene) {
  // The frame before the switch shows the game's background, not black.
  scene.CreateObject("Main Camera")->AddComponent<engine::Camera>()->backgroundColor = kBackground;
  auto* start = scene.CreateObject("Start")->AddComponent<StartTutorialScene>();
  start->mainScene = kMainMenuBuildIndex;
  // Until the tutorial scene is registered, the first start goes to the menu
  // as well (and still counts as the tutorial's turn).
  start->tutorialScene =
      scene.GetEngine().Scenes().Has(kTutorialSceneBuildIndex) ? kTutorialSceneBuildIndex : kMainMenuBuildIndex;
}

}  // namespace knotwork::game
