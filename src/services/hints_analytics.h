#pragma once
// Reports a used hint (bound to the hint button with the hint itself).
#include "engine/component.h"

namespace knotwork {

class HintsAnalytics : public engine::ComponentOf<HintsAnalytics> {
 public:
  // "HintUsed" with the level, the whole seconds since the scene loaded and
  // the hints left in the scene's first HintSystem.
  void SendHintUsedEvent();
};

}  // namespace knotwork
