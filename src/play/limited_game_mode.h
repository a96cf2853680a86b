#pragma once
// A smaller win handler for a timed mode: each solved puzzle is counted and
// cleared away; what comes next is the scene set-up's business. Nothing
// subscribes CheckWin by itself; a scene using this mode binds it.
#include "engine/component.h"

namespace knotwork {

class KnotListInstantiator;

class LimitedGameMode : public engine::ComponentOf<LimitedGameMode> {
 public:
  float timeInSeconds = 0;  // designer-set, for the timed mode to come
  int puzzlesSolved = 0;
  KnotListInstantiator* instantiator = nullptr;  // designer-set

  // Won() once the puzzle is solved with every knot coloured.
  void CheckWin();
  void Won();
  void LoadNextLevel() {}

 protected:
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
