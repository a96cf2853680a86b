#include "progress/start_tutorial_scene.h"

#include "engine/engine.h"

namespace knotwork {

void StartTutorialScene::OnStart() {
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  if (prefs.HasKey("TutorialPlayed")) {
    GetEngine().LoadScene(mainScene);
    return;
  }
  prefs.SetInt("TutorialPlayed", 1);
  prefs.Flush();
  GetEngine().LoadScene(tutorialScene);
}

}  // namespace knotwork
