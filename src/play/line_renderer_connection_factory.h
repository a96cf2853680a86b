#pragma once
// Connections drawn as a line between the two knot positions.
#include "engine/component.h"
#include "play/abstract_connection_factory.h"

namespace knotwork {

class ColorController;

class LineRendererConnectionFactory
    : public engine::ComponentOf<LineRendererConnectionFactory, AbstractConnectionFactory> {
 public:
  // Template with a line renderer and a ConnectionBehaviour.
  engine::SceneObject* prefab = nullptr;
  ColorController* cc = nullptr;

  engine::SceneObject* CreateConnection(IKnot* knont1, IKnot* knot2, Vector3 position1, Vector3 position2,
                                        engine::SceneObject* trans) override;
};

}  // namespace knotwork
