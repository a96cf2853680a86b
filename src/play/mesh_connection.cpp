/*
 * Shows a rod's colour number as a material and a thickness.
 */
#include "play/mesh_connection.h"

#include "engine/rendering.h"
#include "engine/scene_object.h"
#include "play/color_controller.h"

namespace knotwork {

void MeshConnection::Colorize(int color) {
  Color = color;
  // The colour number is the index into the palette; `at` throws when it lies outside.
  const engine::MaterialRef& m = cc->colors.at(static_cast<size_t>(color));
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetMaterial(m);
  SetScale();
}

void MeshConnection::MakeTransparent(bool t) {
  const auto& list = t ? cc->transparentColors : cc->colors;
  const engine::MaterialRef& m = list.at(static_cast<size_t>(Color));
  if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetMaterial(m);
  transparent = t;
}

void MeshConnection::SetScale() {
  if (!Object()) return;
  // A base width of 0.3 becomes 0.345 when coloured. The length in y stays, so the rod still ends
  // at its knots.
  GetTransform().SetLocalScale(Color != 0 ? Vector3(scale.x * 1.15f, scale.y, scale.z * 1.15f) : scale);
}

}  // namespace knotwork
