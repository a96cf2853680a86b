#pragma once
// Rod connections for play: a clone of a rod template two units long on its
// y axis, centred between the knots, turned along the connection and scaled
// to span them.
#include "engine/component.h"
#include "play/abstract_connection_factory.h"

namespace knotwork {

class ColorController;

class MeshRenderConnectionFactory
    : public engine::ComponentOf<MeshRenderConnectionFactory, AbstractConnectionFactory> {
 public:
  // Template with a MeshConnection and a mesh renderer.
  engine::SceneObject* prefab = nullptr;
  ColorController* cc = nullptr;

  engine::SceneObject* CreateConnection(IKnot* knont1, IKnot* knot2, Vector3 position1, Vector3 position2,
                                        engine::SceneObject* trans) override;
};

}  // namespace knotwork
