#pragma once
// Dims the pictures and texts on a control (its icon, a badge) while the
// control is not interactable, as the control's own tint dims only its
// target graphic: a button that cannot be pressed should not look as if it
// could.
#include <vector>

#include "engine/component.h"

namespace knotwork {

namespace engine {
class Graphic;
class Selectable;
}  // namespace engine

class DimWithControl : public engine::ComponentOf<DimWithControl> {
 public:
  engine::Selectable* control = nullptr;  // designer-set
  std::vector<engine::Graphic*> graphics;  // designer-set
  float dimmedAlpha = 0.35f;              // share of each graphic's own alpha

 protected:
  void OnStart() override;
  void EachFrame() override;
  void AfterClone(const engine::CloneMap& map) override;

 private:
  void Apply();
  std::vector<float> alphas_;  // the graphics' own alphas, taken on start
};

}  // namespace knotwork
