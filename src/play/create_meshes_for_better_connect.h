#pragma once
// Meant to build touch shapes between a knot and its grid neighbours; it
// computes their screen positions and has no effect yet.
#include "engine/component.h"

namespace knotwork {

namespace engine {
class Camera;
}
class KnotBehaviour;

class CreateMeshesForBetterConnect : public engine::ComponentOf<CreateMeshesForBetterConnect> {
 public:
  engine::Camera* cam = nullptr;
  void CreateMeshes(const KnotBehaviour& knot) const;
};

}  // namespace knotwork
