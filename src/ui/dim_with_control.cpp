/*
 * Captures the graphics' own alphas at start, then works out each frame's alpha from that capture,
 * so dimming never compounds.
 */
#include "ui/dim_with_control.h"

#include "engine/widgets.h"

namespace knotwork {

void DimWithControl::OnStart() {
  alphas_.clear();
  // A null entry still takes a slot, so both lists keep the same indices.
  for (engine::Graphic* g : graphics) alphas_.push_back(g ? g->color.a : 1);
  Apply();
}

void DimWithControl::EachFrame() { Apply(); }

void DimWithControl::Apply() {
  if (!control) return;
  const float share = control->interactable ? 1 : dimmedAlpha;
  for (size_t i = 0; i < graphics.size() && i < alphas_.size(); ++i)
    if (graphics[i]) graphics[i]->color.a = alphas_[i] * share;
}

void DimWithControl::AfterClone(const engine::CloneMap& map) {
  map.Remap(control);
  for (engine::Graphic*& g : graphics) map.Remap(g);
  // Until OnStart refills this, Apply's bound on alphas_.size() makes it touch no graphic.
  alphas_.clear();
}

}  // namespace knotwork
