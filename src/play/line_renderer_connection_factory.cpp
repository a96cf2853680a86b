/*
 * Clones the line template, gives its renderer the two knot positions and hands the knots and
 * colour controller to its ConnectionBehaviour. A missing template throws, but a template lacking
 * either component is accepted and that step is skipped.
 */
#include "play/line_renderer_connection_factory.h"

#include <stdexcept>

#include "engine/rendering.h"
#include "engine/scene.h"
#include "play/connection_behaviour.h"

namespace knotwork {

engine::SceneObject* LineRendererConnectionFactory::CreateConnection(IKnot* knont1, IKnot* knot2, Vector3 position1,
                                                                     Vector3 position2, engine::SceneObject* trans) {
  if (!prefab)
    throw std::logic_error("LineRendererConnectionFactory has no line template: set prefab in the scene set-up");
  // Placed at zero because the end points go to the line renderer, not into the transform.
  engine::SceneObject* obj = GetScene().Instantiate(*prefab, Vector3(0), Quaternion(1, 0, 0, 0), trans);
  if (auto* lr = obj->GetComponent<engine::LineRenderer>()) lr->SetPositions({position1, position2});
  if (auto* cb = obj->GetComponent<ConnectionBehaviour>()) {
    cb->knot1 = knont1;
    cb->knot2 = knot2;
    cb->cc = cc;
  }
  return obj;
}

}  // namespace knotwork
