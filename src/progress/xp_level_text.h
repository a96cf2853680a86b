#pragma once
// The player's experience level after a prefix, on the label of its own
// object, set at start.
#include <string>

#include "engine/component.h"

namespace knotwork {

class XPSaveSystem;

class XPLevelText : public engine::ComponentOf<XPLevelText> {
 public:
  XPSaveSystem* xpSaveSystem = nullptr;  // designer-set; else the first one in the scene
  std::string prefix;                    // designer-set

 protected:
  void OnStart() override;
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
