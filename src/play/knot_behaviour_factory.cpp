/*
 * Clones the knot template under the given parent, fills in the clone's KnotBehaviour and sizes it
 * by whether it is an end knot, optionally hanging a light on it.
 */
#include "play/knot_behaviour_factory.h"

#include <stdexcept>

#include "engine/rendering.h"
#include "engine/scene.h"
#include "play/knot_behaviour.h"

namespace knotwork {

engine::SceneObject* KnotBehaviourFactory::CreateKnot(Vector3 position, bool end, engine::SceneObject* transform,
                                                      int id) {
  if (!prefab) throw std::logic_error("KnotBehaviourFactory has no knot template: set prefab in the scene set-up");
  engine::SceneObject* knot = GetScene().Instantiate(*prefab, position, Quaternion(1, 0, 0, 0), transform);
  auto* kb = knot->GetComponent<KnotBehaviour>();
  if (!kb) throw std::logic_error("the knot template needs a KnotBehaviour");
  kb->cc = cc;
  kb->end = end;
  // Needs cc set first, because Colorize looks the material up in cc->colors; index 0 is the
  // uncoloured state.
  kb->Colorize(0);
  kb->id = id;
  knot->transform.SetLocalScale(end ? Vector3(1, 1, 1) : Vector3(0.65f, 0.65f, 0.65f));
  if (createLigth && ligthPrefab) {
    engine::SceneObject* l = GetScene().Instantiate(*ligthPrefab, knot);
    kb->ligth = l->GetComponent<engine::Light>();
  }
  return knot;
}

}  // namespace knotwork
