#pragma once
// "<prefix>colourings/fewest": the player's colouring count against the
// number of non-end knots. Set once, on creation: put it on an object that
// becomes active after the puzzle is instantiated (the win screen).
#include <string>

#include "engine/component.h"

namespace knotwork {

namespace engine {
class Text;
}
class InputController2;

class NumberColorizedText : public engine::ComponentOf<NumberColorizedText> {
 public:
  InputController2* controller = nullptr;
  std::string prefix;

  engine::Text* Label() const { return text; }

 protected:
  void OnCreation() override;

 private:
  engine::Text* text = nullptr;
};

}  // namespace knotwork
