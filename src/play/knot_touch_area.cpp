#include "play/knot_touch_area.h"

#include <algorithm>
#include <limits>

#include "engine/collider.h"
#include "engine/scene_object.h"
#include "play/knot_list_instantiator.h"

namespace knotwork {

void KnotTouchArea::OnCreation() {
  if (!instantiator) return;
  subscription_ = instantiator->KnotListInstantiated.Subscribe([this](engine::SceneObject*) { Fit(); });
}

void KnotTouchArea::Fit() {
  if (!instantiator || !instantiator->list) return;
  const KnotLIst& g = *instantiator->list;
  const auto& knots = instantiator->knots;
  float nearest = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < g.connections.size() && i < knots.size(); ++i)
    for (int m : g.connections[i]) {
      if (m < 0 || static_cast<size_t>(m) >= knots.size()) continue;
      const float d = Distance(knots[i]->transform.Position(), knots[static_cast<size_t>(m)]->transform.Position());
      if (d > 0) nearest = std::min(nearest, d);
    }
  if (!(nearest < std::numeric_limits<float>::infinity())) return;
  radius_ = nearest * reach;
  for (engine::SceneObject* k : knots) {
    auto* sc = k->GetComponent<engine::SphereCollider>();
    if (!sc) continue;
    // The collider's radius is scaled by the knot's own scale (end knots are
    // drawn larger than the others); the touch area is the same for all.
    const Vector3 s = k->transform.LossyScale();
    const float largest = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    if (largest > 0) sc->radius = radius_ / largest;
  }
}

}  // namespace knotwork
