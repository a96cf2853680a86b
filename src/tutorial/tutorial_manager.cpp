#include "tutorial/tutorial_manager.h"

#include "core/log.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "services/analytics_manager.h"
#include "tutorial/tutorial.h"

namespace knotwork {

TutorialManager* TutorialManager::manager = nullptr;

TutorialManager::TutorialManager() { manager = this; }

TutorialManager::TutorialManager(const TutorialManager& other)
    : ComponentOf(other), tutorials(other.tutorials), currentTutorial(other.currentTutorial) {
  manager = this;
}

// A manager of a scene that was left keeps no hold on the steps of the next
// one: nothing may reach a destroyed manager through the shared pointer.
TutorialManager::~TutorialManager() {
  if (manager == this) manager = nullptr;
}

TutorialManager& TutorialManager::Manager(engine::Scene& scene) {
  if (!manager) scene.CreateObject("Tutorial Manager")->AddComponent<TutorialManager>();
  return *manager;
}

void TutorialManager::OnStart() {
  NextTutorial();
  FireStartEvent();
}

Tutorial* TutorialManager::Current() const {
  if (currentTutorial < 0 || currentTutorial >= static_cast<int>(tutorials.size())) return nullptr;
  return tutorials[static_cast<size_t>(currentTutorial)];
}

void TutorialManager::NextTutorial() {
  ++currentTutorial;
  if (currentTutorial >= static_cast<int>(tutorials.size())) {
    End();
    return;
  }
  Tutorial* step = Current();
  if (!step || !step->Object()) {
    Log::Error("tutorial step " + std::to_string(currentTutorial) + " is missing; skipped");
    NextTutorial();
    return;
  }
  step->Object()->SetActive(true);
  step->StartTutorial();
}

void TutorialManager::EndCurrentTutorial() {
  // A fresh manager (or one past its last step) has no step to end; going on
  // would run steps that were never started.
  Tutorial* step = Current();
  if (!step) return;
  if (step->Object()) step->Object()->SetActive(false);
  FireTutorialPartCompletedEvent(currentTutorial);
  NextTutorial();
}

void TutorialManager::FireStartEvent() { AnalyticsManager::FireEvent("TutorialStarted", {}); }

void TutorialManager::FireTutorialPartCompletedEvent(int index) {
  AnalyticsManager::FireEvent("TutorialPartCompleted", {{"index", index}});
}

void TutorialManager::End() {
  if (Object()) GetScene().Destroy(Object());
}

void Tutorial::EndTutorial() {
  TutorialManager* m = TutorialManager::manager;
  if (m && m->Current() != this) return;
  CleanUp();
  if (m) m->EndCurrentTutorial();
}

}  // namespace knotwork
