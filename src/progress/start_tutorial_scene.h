#pragma once
// The first scene of every start: the first start goes through the tutorial
// once ("TutorialPlayed" is written before it is played, so leaving it early
// does not bring it back), every later one straight to the main menu.
#include "engine/component.h"

namespace knotwork {

class StartTutorialScene : public engine::ComponentOf<StartTutorialScene> {
 public:
  // Designer-set build indices.
  int tutorialScene = 0;
  int mainScene = 0;

 protected:
  void OnStart() override;
};

}  // namespace knotwork
