#pragma once
// Moves a step's hand picture the way the gesture goes: from its place
// along `travel` (canvas units) over `seconds`, then back to the start and
// again, so a still picture of a swipe reads as a swipe.
#include "core/vector.h"
#include "engine/component.h"

namespace knotwork {

class HintMotion : public engine::ComponentOf<HintMotion> {
 public:
  Vector2 travel{0};
  float seconds = 1;

 protected:
  void WhenEnabled() override;
  void EachFrame() override;

 private:
  bool placed_ = false;
  Vector2 home_{0};
  float time_ = 0;
};

}  // namespace knotwork
