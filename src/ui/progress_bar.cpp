/*
 * Keeps the bar's value on the image itself, so no second copy can drift from it. The methods here
 * reach the image through Bar(), which throws when none is set.
 */
#include "ui/progress_bar.h"

#include <algorithm>
#include <stdexcept>

namespace knotwork {

engine::Image& ProgressBar::Bar() const {
  if (!image) throw std::logic_error("ProgressBar has no image: set `image` to a filled Image in the scene set-up");
  return *image;
}

float ProgressBar::Amount() const { return Bar().FillAmount(); }

void ProgressBar::SetAmount(float amount) {
  Bar().SetFillAmount(amount);
  if (amount == 1.0f) action.Invoke();
}

void ProgressBar::StartFillOverTime(float target, float speed, std::function<void()> callback) {
  StartRoutine(FillOverTime(target, speed, std::move(callback)));
}

engine::Routine ProgressBar::FillOverTime(float target, float speed, std::function<void()> callback) {
  while (Bar().FillAmount() < target) {
    co_await engine::NextFrame{};
    Bar().SetFillAmount(std::min(1.0f, Bar().FillAmount() + speed * DeltaTime()));
  }
  // Tests the target, not the fill reached: a target of 0.9 whose last step lands on 1 raises
  // nothing.
  if (target == 1.0f) action.Invoke();
  if (callback) callback();
}

}  // namespace knotwork
