/*
 * Picks the next scene from the preference store; only the presence of the key counts, and it is
 * flushed before the tutorial loads.
 */
#include "progress/start_tutorial_scene.h"

#include "engine/engine.h"
#include "settings/preference_keys.h"

namespace knotwork {

void StartTutorialScene::OnStart() {
  engine::PreferenceStore& store = GetEngine().Preferences();
  if (store.HasKey(prefs::kTutorialPlayed)) {
    GetEngine().LoadScene(mainScene);
    return;
  }
  store.SetInt(prefs::kTutorialPlayed, 1);
  store.Flush();
  GetEngine().LoadScene(tutorialScene);
}

}  // namespace knotwork
