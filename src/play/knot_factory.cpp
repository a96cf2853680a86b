/*
 * Clones the template at the given place and hands over id, end flag and colour controller; a
 * template without a KnotBehaviour is returned as cloned, with nothing set.
 */
#include "play/knot_factory.h"

#include <stdexcept>

#include "engine/scene.h"
#include "play/knot_behaviour.h"

namespace knotwork {

engine::SceneObject* KnotFactory::CreateKnot(Vector3 position, bool end, engine::SceneObject* trans, int id) {
  if (!prefab) throw std::logic_error("KnotFactory has no knot template: set prefab in the scene set-up");
  engine::SceneObject* knot = GetScene().Instantiate(*prefab, position, Quaternion(1, 0, 0, 0), trans);
  if (auto* kb = knot->GetComponent<KnotBehaviour>()) {
    kb->end = end;
    kb->id = id;
    kb->cc = cc;
  }
  return knot;
}

}  // namespace knotwork
