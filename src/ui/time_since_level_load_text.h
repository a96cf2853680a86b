#pragma once
// Shows how long the scene has run, as "{minutes}m:{seconds, two digits}s"
// after a prefix, set once when it is created (the win screen's time).
#include <string>

#include "engine/component.h"
#include "engine/widgets.h"

namespace knotwork {

class TimeSinceLevelLoadText : public engine::ComponentOf<TimeSinceLevelLoadText> {
 public:
  std::string prefix;  // designer-set
  engine::Text* text = nullptr;

  // The read-out for a time in seconds: minutes 0 to 59 (hours are not
  // shown), seconds always two digits.
  static std::string Format(double seconds);

 protected:
  void OnCreation() override;
};

}  // namespace knotwork
