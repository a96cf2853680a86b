#pragma once
// Opens the analytics privacy page in the system's browser (a control's
// action). The address is the service's own, never taken from input.
#include "engine/component.h"

namespace knotwork {

class OpenAnalyticsPrivacyUrl : public engine::ComponentOf<OpenAnalyticsPrivacyUrl> {
 public:
  void OpenUrl();
};

}  // namespace knotwork
