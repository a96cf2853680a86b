#include "tutorial/hint_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_object.h"
#include "engine/widgets.h"

namespace knotwork {

void HintMotion::WhenEnabled() {
  time_ = 0;
  if (auto* rect = Object()->GetComponent<engine::RectTransform>()) {
    if (!placed_) home_ = rect->AnchoredPosition();
    placed_ = true;
    rect->SetAnchoredPosition(home_);
  }
}

void HintMotion::EachFrame() {
  auto* rect = Object()->GetComponent<engine::RectTransform>();
  if (!rect || seconds <= 0) return;
  time_ = std::fmod(time_ + DeltaTime(), seconds);
  // Eased out, with a short rest at the end before it starts over.
  const float u = std::min(1.0f, time_ / (seconds * 0.8f));
  const float eased = 1 - (1 - u) * (1 - u);
  rect->SetAnchoredPosition(home_ + travel * eased);
}

}  // namespace knotwork
