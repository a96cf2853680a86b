/*
 * Turns on the background blur and hides the game interface on creation, then picks the scene to
 * open when the player moves on.
 */
#include "play/win_screen.h"

#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "play/static_level_dat.h"
#include "progress/level_scriptable_object.h"

namespace knotwork {

void WinScreen::AfterClone(const engine::CloneMap& map) {
  map.Remap(volume);
  for (engine::SceneObject*& o : gameUi) map.Remap(o);
}

void WinScreen::OnCreation() {
  df = volume ? volume->GetDepthOfField() : nullptr;
  if (df) df->active = true;
  for (engine::SceneObject* o : gameUi)
    if (o) o->SetActive(false);
}

void WinScreen::StartNextLevel() {
  if (LevelScriptableObject* level = StaticLevelDat::obj) {
    if (level->nextLevel) {
      level->nextLevel->LoadLevel();
      return;
    }
    // Build index 0 is a valid target, so only negative values fall through to reloading the
    // current scene, as happens when no level is open.
    if (sceneAfterLastLevel >= 0) {
      GetEngine().LoadScene(sceneAfterLastLevel);
      return;
    }
  }
  GetEngine().LoadScene(GetScene().BuildIndex());
}

}  // namespace knotwork
