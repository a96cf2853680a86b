#pragma once
// Plain knot objects: cloned and told their id, end flag and colours, with
// no colouring, scaling or light.
#include "engine/component.h"
#include "play/abstract_knot_factory.h"

namespace knotwork {

class ColorController;

class KnotFactory : public engine::ComponentOf<KnotFactory>, public IKnotFactory {
 public:
  engine::SceneObject* prefab = nullptr;
  ColorController* cc = nullptr;

  engine::SceneObject* CreateKnot(Vector3 position, bool end, engine::SceneObject* trans, int id) override;
};

}  // namespace knotwork
