#pragma once
// A short buzz of the device when a colour links and a longer one on the
// win, where the device has a vibrator (the platform decides: a phone's
// browser buzzes, the desktop does not).
#include <cstdint>
#include <vector>

#include "core/event.h"
#include "engine/component.h"
#include "engine/handlers.h"

namespace knotwork {

class GameController;
class InputController2;

class LinkVibration : public engine::ComponentOf<LinkVibration> {
 public:
  InputController2* input = nullptr;
  // May be left empty: then only the links buzz.
  GameController* gameController = nullptr;
  int linkMilliseconds = 25;
  int winMilliseconds = 90;

 protected:
  void OnCreation() override;
  void OnDestroy() override;
  void EachFrame() override;

 private:
  engine::FreshOnCopy<std::vector<Subscription>> subscriptions_;
  // A line that reaches its end knot with a line of its own is announced
  // twice in one step; it links once.
  int64_t lastLinkFrame_ = -1;
  bool winBuzzed_ = false;
};

}  // namespace knotwork
