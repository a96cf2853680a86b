#include "play/knot_behaviour.h"

#include "engine/scene_object.h"
#include "play/color_controller.h"
#include "play/i_connection.h"

namespace knotwork {

// Looked up each time rather than cached: a renderer removed from the knot
// must never be drawn to.
engine::MeshRenderer* KnotBehaviour::Renderer() const { return GetComponent<engine::MeshRenderer>(); }

void KnotBehaviour::Colorize(int c) {
  if (_locked) return;
  // The field is written before the lookup: a bad index leaves it changed,
  // and the lookup throws std::out_of_range.
  color = c;
  const engine::MaterialRef& m = cc->colors.at(static_cast<size_t>(c));
  if (auto* r = Renderer()) r->SetMaterial(m);
  if (ligth) ligth->color = c == 0 ? engine::Color{0, 0, 0, 1} : m->color;
}

void KnotBehaviour::MakeTransparent(bool t) {
  const auto& list = t ? cc->transparentColors : cc->colors;
  const engine::MaterialRef& m = list.at(static_cast<size_t>(color));
  if (auto* r = Renderer()) r->SetMaterial(m);
  transparent = t;
}

bool KnotBehaviour::IsNeighbour(const IKnot* knot) const {
  for (IConnection* c : cons)
    if (c->Knot1() == knot || c->Knot2() == knot) return true;
  return false;
}

IConnection* KnotBehaviour::GetConnectionToKnot(const IKnot* knot) const {
  for (IConnection* c : cons)
    if (c->Knot1() == knot || c->Knot2() == knot) return c;
  return nullptr;
}

void KnotBehaviour::AddConnection(IConnection* con, IKnot* neighbour) {
  cons.push_back(con);
  neighbours.push_back(neighbour);
}

void KnotBehaviour::EachFrame() {
  const engine::MeshRenderer* r = Renderer();
  visible = r && r->IsVisible();
}

void KnotBehaviour::OnDestroy() {
  // The knot's line may outlive it in other knots; drop our share.
  line.reset();
}

}  // namespace knotwork
