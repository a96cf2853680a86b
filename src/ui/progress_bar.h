#pragma once
// A bar whose value is the fill amount of a filled image. It can be set at
// once or filled over time at a given speed; reaching full raises `action`.
#include <functional>

#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/widgets.h"

namespace knotwork {

class ProgressBar : public engine::ComponentOf<ProgressBar> {
 public:
  engine::Image* image = nullptr;  // designer-set: a filled image
  engine::Handlers<> action;       // raised when the bar becomes full

  // Sets the fill at once; raises `action` when `amount` is exactly 1.
  void SetAmount(float amount);
  // Fills towards `target` at `speed` per second, one step per frame (the
  // last step may pass the target); then raises `action` if the target is
  // 1, and calls `callback`. A bar already at or above the target finishes
  // in the same frame.
  void StartFillOverTime(float target, float speed, std::function<void()> callback);

  float Amount() const;

 protected:
  void AfterClone(const engine::CloneMap& map) override { map.Remap(image); }

 private:
  engine::Routine FillOverTime(float target, float speed, std::function<void()> callback);
  engine::Image& Bar() const;
};

}  // namespace knotwork
