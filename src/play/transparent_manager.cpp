/*
 * Fades the lines the player is not drawing. Each board announced by the instantiator refills the
 * two object lists, and knot selection and deselection then walk those lists with the knot's
 * colour, switching the other colours to see-through and back. Colour 0 means uncoloured and is
 * skipped throughout.
 */
#include "play/transparent_manager.h"

#include "engine/scene.h"
#include "play/i_knot.h"
#include "play/input_controller2.h"
#include "play/knot_behaviour.h"
#include "play/knot_list_instantiator.h"
#include "play/mesh_connection.h"

namespace knotwork {

void TransparentManager::OnCreation() {
  if (auto* inst = GetScene().FindObjectOfType<KnotListInstantiator>())
    subscriptions_.push_back(inst->KnotListInstantiated.Subscribe([this](engine::SceneObject* t) { AddObjects(t); }));
  if (auto* ic = GetScene().FindObjectOfType<InputController2>()) {
    subscriptions_.push_back(
        ic->onKnotSelected.Subscribe([this](IKnot* k) { MakeColorsTransparentExcept(k->Color(), true); }));
    subscriptions_.push_back(
        ic->onKnotDeselected.Subscribe([this](IKnot* k) { MakeColorsTransparentExcept(k->Color(), false); }));
  }
}

void TransparentManager::OnDestroy() {
  subscriptions_.clear();
  knots.clear();
  connections.clear();
}

void TransparentManager::AddObjects(engine::SceneObject* t) {
  knots.clear();
  connections.clear();
  // A null object leaves both lists empty, so later colour switches do nothing until the next
  // board arrives.
  if (!t) return;
  knots = t->GetComponentsInChildren<KnotBehaviour>();
  connections = t->GetComponentsInChildren<MeshConnection>();
}

void TransparentManager::MakeColorsTransparent(bool value) {
  for (KnotBehaviour* k : knots)
    if (k->color != 0) k->MakeTransparent(value);
  for (MeshConnection* c : connections)
    if (c->Color != 0) c->MakeTransparent(value);
  // Only this method records the flag; MakeColorsTransparentExcept leaves it alone, so
  // ReverseColorsTransparent flips the last all-colours setting, whatever was selected since.
  transparent = value;
}

void TransparentManager::MakeColorsTransparentExcept(int color, bool value) {
  for (KnotBehaviour* k : knots)
    if (k->color != 0 && k->color != color) k->MakeTransparent(value);
  for (MeshConnection* c : connections)
    if (c->Color != 0 && c->Color != color) c->MakeTransparent(value);
}

}  // namespace knotwork
