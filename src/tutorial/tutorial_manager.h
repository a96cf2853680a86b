#pragma once
// Runs the tutorial's steps strictly in list order: on start the first one,
// and the next one each time a step ends; after the last it destroys its own
// scene object. Reports "TutorialStarted" once and "TutorialPartCompleted"
// (with the zero-based "index" of the step) for every finished step.
#include <vector>

#include "engine/component.h"

namespace knotwork {

namespace engine {
class Scene;
}
class Tutorial;

class TutorialManager : public engine::ComponentOf<TutorialManager> {
 public:
  // The steps in running order; each on an inactive scene object of its own.
  std::vector<Tutorial*> tutorials;
  // The running step; -1 before the first.
  int currentTutorial = -1;

  // The manager constructed last (null once it is gone).
  static TutorialManager* manager;

  TutorialManager();
  TutorialManager(const TutorialManager& other);
  ~TutorialManager() override;

  // The shared manager; when there is none, a new, empty one on a scene
  // object of its own in `scene`.
  static TutorialManager& Manager(engine::Scene& scene);

  void NextTutorial();
  void EndCurrentTutorial();
  void FireStartEvent();
  void FireTutorialPartCompletedEvent(int index);
  void End();

  // The running step, or null (before the first, after the last).
  Tutorial* Current() const;

 protected:
  void OnStart() override;
};

}  // namespace knotwork
