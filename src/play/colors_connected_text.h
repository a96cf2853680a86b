#pragma once
// "n/m Colors": how many colours' lines are finished, of how many.
#include <vector>

#include "core/event.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "generation/solver.h"

namespace knotwork {

namespace engine {
class Text;
}
class KnotListInstantiator;

class ColorsConnectedText : public engine::ComponentOf<ColorsConnectedText> {
 public:
  engine::Text* text = nullptr;
  KnotListInstantiator* instantiator = nullptr;

  void UpdateText();
  // Reads the colour count and ends of the puzzle on display.
  void ReadPuzzle();
  int MaxColor() const { return maxColor; }

 protected:
  // Reads the instantiated graph: must start after the instantiator.
  void OnStart() override;
  void OnDestroy() override;

 private:
  int maxColor = 0;
  MinimalBoard minimalBoard;
  engine::FreshOnCopy<std::vector<Subscription>> subscriptions_;
};

}  // namespace knotwork
