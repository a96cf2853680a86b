#pragma once
// Draws one solution line for the player each time it is asked: first the
// colour with the most knots, then the next, and so on. The line is laid
// through the scene's knot and connection objects; lines of other colours in
// the way are cut back from the knot where the hint crosses them.
//
// Spending a hint (HintSystem) and drawing it are separate operations: the
// hint button runs both.
#include "engine/component.h"

namespace knotwork {

class InputController2;
class KnotListInstantiator;

class HintConnector : public engine::ComponentOf<HintConnector> {
 public:
  // Hints given in this scene so far: the rank of the next colour to draw.
  int hintsUsed = 0;
  KnotListInstantiator* instantiator = nullptr;  // designer-set
  InputController2* ipc = nullptr;               // designer-set

  // Nothing happens once every colour has been hinted.
  void Hint();
  // Whether Hint would draw a line (a colour is left to hint).
  bool HasHintLeft() const;

 protected:
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
