#pragma once
// Shows the player's hints after a prefix, every frame.
#include <string>

#include "engine/component.h"
#include "engine/widgets.h"

namespace knotwork {

class HintSystem;

class HintsText : public engine::ComponentOf<HintsText> {
 public:
  std::string prefix;                // designer-set
  HintSystem* hintSystem = nullptr;  // designer-set
  engine::Text* text = nullptr;

 protected:
  void OnStart() override;
  void EachFrame() override;
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
