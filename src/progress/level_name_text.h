#pragma once
// The play scene's level label: "Level " and the opened level's position
// (the part of its name after the first underscore).
#include "engine/component.h"

namespace knotwork {

namespace engine {
class Text;
}

class LevelNameText : public engine::ComponentOf<LevelNameText> {
 public:
  engine::Text* text = nullptr;  // the label on this object when not set

 protected:
  void OnStart() override;
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
