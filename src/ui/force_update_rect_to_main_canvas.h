#pragma once
// Keeps its own rectangle at a share of the main canvas's size (a panel
// that fills the screen however the phone is shaped).
#include "core/vector.h"
#include "engine/component.h"
#include "engine/widgets.h"

namespace knotwork {

class ForceUpdateRectToMainCanvas : public engine::ComponentOf<ForceUpdateRectToMainCanvas> {
 public:
  engine::RectTransform* mainCanvas = nullptr;  // designer-set
  Vector2 scale{1, 1};                          // designer-set
  engine::RectTransform* rectTransform = nullptr;

  void Apply();

 protected:
  void WhenEnabled() override;
  void OnDestroy() override;

 private:
  engine::Handlers<>::Id subscription_ = 0;
};

}  // namespace knotwork
