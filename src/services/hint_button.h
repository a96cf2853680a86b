#pragma once
// Shows the hint button while the player owns hints and the ad button in
// its place when they have run out. It looks again after every press of
// either button, after the handlers the scene set-up connected to them
// (which spend or earn the hint), and whenever someone calls UpdateButton.
#include "engine/component.h"
#include "engine/handlers.h"

namespace knotwork {

namespace engine {
class Button;
}

class HintSystem;

class HintButton : public engine::ComponentOf<HintButton> {
 public:
  // Designer-set.
  engine::Button* hintButton = nullptr;
  engine::Button* AdButton = nullptr;
  // Found in the scene on start.
  HintSystem* hintSystem = nullptr;

  void UpdateButton();

 protected:
  void OnStart() override;
  void OnDestroy() override;
  void AfterClone(const engine::CloneMap& map) override;

 private:
  engine::Handlers<>::Id hintHandler_ = 0;
  engine::Handlers<>::Id adHandler_ = 0;
};

}  // namespace knotwork
