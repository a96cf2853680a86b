/*
 * Colours a connection and lays out its rod, with materials looked up through cc, which must be
 * set first. Colorize with an index also stores that index, and MakeTransparent picks from either
 * list by it, replacing a material set directly on the mesh.
 */
#include "play/connection_behaviour.h"

#include "engine/scene_object.h"
#include "play/color_controller.h"

namespace knotwork {

void ConnectionBehaviour::Colorize(int c) {
  color = c;
  const engine::MaterialRef& m = cc->colors.at(static_cast<size_t>(c));
  if (auto* lr = GetComponent<engine::LineRenderer>()) lr->material = m;
}

void ConnectionBehaviour::Colorize(const engine::MaterialRef& mat) {
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetMaterial(mat);
}

void ConnectionBehaviour::MakeTransparent(bool t) {
  const auto& list = t ? cc->transparentColors : cc->colors;
  const engine::MaterialRef& m = list.at(static_cast<size_t>(color));
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetMaterial(m);
  transparent = t;
}

void ConnectionBehaviour::InitializeConnection(Vector3 pointA, Vector3 pointB) {
  engine::Transform& t = GetTransform();
  float h;
  if (pointA.x != pointB.x) {
    h = pointB.x * 0.5f;
    t.Translate({h, 0, 0}, engine::Space::World);
    t.SetEulerAngles({0, 0, 90});
  } else if (pointA.y != pointB.y) {
    h = pointB.y * 0.5f;
    t.Translate({0, h, 0}, engine::Space::World);
  } else {
    h = pointB.z * 0.5f;
    t.Translate({0, 0, h}, engine::Space::World);
    t.SetEulerAngles({90, 0, 0});
  }
  Vector3 s = t.LocalScale();
  // Both rotations turn local y onto their axis, so the length goes into y whichever axis was
  // chosen: a pointB.x of 10 gives 5.
  s.y = h;
  t.SetLocalScale(s);
}

}  // namespace knotwork
