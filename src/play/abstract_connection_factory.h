#pragma once
// Makers of connection objects. The factory does not register the
// connection with its knots; the caller does that with AddConnection on both.
#include "core/vector.h"
#include "engine/component.h"

namespace knotwork {

namespace engine {
class SceneObject;
}
class IKnot;

class IConnectionFactory {
 public:
  virtual ~IConnectionFactory() = default;
  virtual engine::SceneObject* CreateConnection(IKnot* knont1, IKnot* knot2, Vector3 position1, Vector3 position2,
                                                engine::SceneObject* trans) = 0;
};

class AbstractConnectionFactory : public engine::Component, public IConnectionFactory {
 public:
  AbstractConnectionFactory() = default;
  AbstractConnectionFactory(const AbstractConnectionFactory&) = default;
};

}  // namespace knotwork
