#pragma once
// Connects the player's analytics choice (a toggle) to the service.
#include "engine/component.h"

namespace knotwork {

class AnalyticsOptInOut : public engine::ComponentOf<AnalyticsOptInOut> {
 public:
  // true: opt in (undoes an earlier opt-out); false: opt out, after which
  // the service records nothing. The opt-out always reaches the service,
  // also when the start-up found no consent required.
  void OptInOut(bool value);
};

}  // namespace knotwork
