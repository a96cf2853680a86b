#pragma once
// Makers of knot objects. The instantiator only knows this interface; the
// scene set-up picks the factory.
#include "core/vector.h"
#include "engine/component.h"

namespace knotwork {

namespace engine {
class SceneObject;
}

class IKnotFactory {
 public:
  virtual ~IKnotFactory() = default;
  // The scene object of knot `id` at world position `position` under
  // `trans`, marked as an end knot when `end` is set. It carries an IKnot
  // component, a mesh renderer and a collider.
  virtual engine::SceneObject* CreateKnot(Vector3 position, bool end, engine::SceneObject* trans, int id) = 0;
};

// The component base scene set-ups reference. Concrete factories derive from
// engine::ComponentOf<Factory, AbstractKnotFactory>.
class AbstractKnotFactory : public engine::Component, public IKnotFactory {
 public:
  AbstractKnotFactory() = default;
  AbstractKnotFactory(const AbstractKnotFactory&) = default;
};

}  // namespace knotwork
