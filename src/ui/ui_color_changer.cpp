/*
 * Holds a pair of colours and a clock: each frame mixes from old to new, and when the interval
 * runs out the new colour becomes the old and another is drawn. An empty list switches all of this
 * off.
 */
#include "ui/ui_color_changer.h"

#include <algorithm>

#include <glm/common.hpp>

#include "core/random.h"

namespace knotwork {

engine::Color UIColorChanger::RandomColor() const {
  return colors[static_cast<size_t>(Random::Range(0, static_cast<int>(colors.size())))];
}

void UIColorChanger::PickNewColor() {
  oldColor = newColor;
  newColor = RandomColor();  // may be the same colour again
}

void UIColorChanger::OnCreation() {
  if (colors.empty()) return;
  newColor = RandomColor();
  // Moves the first draw into oldColor, so the first fade starts from a listed colour and not from
  // white.
  PickNewColor();
}

void UIColorChanger::EachFrame() {
  if (colors.empty()) return;
  time += DeltaTime();
  if (timeToChangeOneColor <= time) {
    time -= timeToChangeOneColor;
    PickNewColor();
  }
  const float k = timeToChangeOneColor > 0 ? std::clamp(time / timeToChangeOneColor, 0.0f, 1.0f) : 1.0f;
  ChangeColor(glm::mix(oldColor, newColor, k));
}

void ImageColorChanger::ChangeColor(engine::Color color) {
  if (image) image->color = color;
}

}  // namespace knotwork
