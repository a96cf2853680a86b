#pragma once
// One step of the tutorial. Each step sits on a scene object of its own that
// stays inactive until the manager reaches it; its frame checks only run
// while that object is active. A step ends itself with EndTutorial once the
// player has done what it asks.
#include "engine/component.h"

namespace knotwork {

class Tutorial : public engine::Component {
 public:
  Tutorial() = default;
  Tutorial(const Tutorial&) = default;

  // Shows the step's picture, sets the locks and the camera axes it needs.
  virtual void StartTutorial() = 0;
  // Hides the picture and switches back off what StartTutorial switched on.
  virtual void CleanUp() = 0;

  // CleanUp, then hands over to the next step. A step ends at most once:
  // a second call (or one from a step that is not the running one) does
  // nothing, so two conditions met in the same frame cannot skip a step.
  void EndTutorial();
};

}  // namespace knotwork
