#pragma once
// Makes the knot objects of play: a clone of the knot template, uncoloured,
// end knots at full size and the others at 0.65, optionally with a light
// that glows in the knot's colour. The instantiator colours the end knots
// afterwards.
#include "engine/component.h"
#include "play/abstract_knot_factory.h"

namespace knotwork {

class ColorController;

class KnotBehaviourFactory : public engine::ComponentOf<KnotBehaviourFactory, AbstractKnotFactory> {
 public:
  // Template with a KnotBehaviour (and a mesh renderer and a collider).
  engine::SceneObject* prefab = nullptr;
  ColorController* cc = nullptr;
  bool createLigth = false;
  // Template with a Light, cloned as a child of every knot.
  engine::SceneObject* ligthPrefab = nullptr;

  engine::SceneObject* CreateKnot(Vector3 position, bool end, engine::SceneObject* transform, int id) override;
};

// A factory slot that was never filled in; its hooks do nothing.
class LIgthKnotBehaviourFactory : public engine::ComponentOf<LIgthKnotBehaviourFactory> {};

}  // namespace knotwork
