#pragma once
// Shows the progress towards the next experience level on the progress bar
// of its own object, set once on creation.
#include "engine/component.h"

namespace knotwork {

class XPSaveSystem;
class ProgressBar;

class XpProgressBar : public engine::ComponentOf<XpProgressBar> {
 public:
  XPSaveSystem* xpsaveSystem = nullptr;  // designer-set; else the shared one
  ProgressBar* pb = nullptr;

 protected:
  void OnCreation() override;
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
