#pragma once
// Sizes every knot's sphere collider so that it reaches `reach` times the
// distance to the nearest neighbouring knot: a thumb finds a knot anywhere
// near it, whatever the puzzle's spacing and the player's stored scale, and
// neighbouring touch areas meet without overlapping.
#include <vector>

#include "core/event.h"
#include "engine/component.h"
#include "engine/handlers.h"

namespace knotwork {

class KnotListInstantiator;

class KnotTouchArea : public engine::ComponentOf<KnotTouchArea> {
 public:
  KnotListInstantiator* instantiator = nullptr;
  float reach = 0.45f;

  // World radius the knots' colliders were last given (0 before any puzzle).
  float Radius() const { return radius_; }
  void Fit();

 protected:
  void OnCreation() override;
  void OnDestroy() override { subscription_.Unsubscribe(); }

 private:
  float radius_ = 0;
  engine::FreshOnCopy<Subscription> subscription_;
};

}  // namespace knotwork
