/*
 * Sizes its rectangle to a multiple of the canvas's sizeDelta when enabled, and again whenever its
 * own dimensions change.
 */
#include "engine/scene_object.h"
#include "ui/force_update_rect_to_main_canvas.h"

namespace knotwork {

void ForceUpdateRectToMainCanvas::WhenEnabled() {
  // Skipped once rectTransform is set, so enabling again does not subscribe twice.
  if (!rectTransform) {
    rectTransform = GetComponent<engine::RectTransform>();
    if (rectTransform) subscription_ = rectTransform->onDimensionsChanged.Add([this] { Apply(); });
  }
  Apply();
}

void ForceUpdateRectToMainCanvas::OnDestroy() {
  if (rectTransform && subscription_) rectTransform->onDimensionsChanged.Remove(subscription_);
}

void ForceUpdateRectToMainCanvas::Apply() {
  if (!rectTransform || !mainCanvas || !IsActiveAndEnabled()) return;
  const Vector2 canvas = mainCanvas->sizeDelta;
  // A canvas of 800 by 600 with scale (0.5, 1) gives 400 by 600.
  rectTransform->SetSize(Vector2(scale.x * canvas.x, scale.y * canvas.y));
}

}  // namespace knotwork
