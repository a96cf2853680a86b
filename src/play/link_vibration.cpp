#include "play/link_vibration.h"

#include <memory>

#include "engine/engine.h"
#include "play/game_controller.h"
#include "play/input_controller2.h"

namespace knotwork {

void LinkVibration::OnCreation() {
  if (input)
    subscriptions_.push_back(input->onLineFinished.Subscribe([this](std::shared_ptr<ILine>) {
      engine::Engine& e = GetEngine();
      if (e.Time().frameCount == lastLinkFrame_) return;
      lastLinkFrame_ = e.Time().frameCount;
      e.Vibrate(linkMilliseconds);
    }));
}

void LinkVibration::EachFrame() {
  // Watched rather than subscribed: the win is decided by the game
  // controller's own handler of the same colouring, in whatever order.
  if (gameController && gameController->HasWon() && !winBuzzed_) {
    winBuzzed_ = true;
    GetEngine().Vibrate(winMilliseconds);
  }
}

void LinkVibration::OnDestroy() {
  for (Subscription& s : subscriptions_) s.Unsubscribe();
  subscriptions_.clear();
}

}  // namespace knotwork
