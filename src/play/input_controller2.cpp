#include "play/input_controller2.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "play/i_connection.h"
#include "play/i_knot.h"
#include "play/knot_list_instantiator.h"
#include "play/line_behaviour.h"

namespace knotwork {

Vector3 KnotWorldPosition(const IKnot* knot) {
  const auto* c = dynamic_cast<const engine::Component*>(knot);
  return c && c->Object() ? c->Object()->transform.Position() : Vector3(0);
}

namespace {
IKnot* KnotOf(engine::SceneObject* obj) { return obj ? obj->GetComponent<IKnot>() : nullptr; }

bool Contains(const std::vector<IKnot*>& list, const IKnot* knot) {
  return std::find(list.begin(), list.end(), knot) != list.end();
}
}  // namespace

void InputController2::OnStart() {
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  if (prefs.HasKey("AllowDestroyingOfLines")) allowDestroyingOfLines = prefs.GetInt("AllowDestroyingOfLines") == 1;
}

void InputController2::EachFrame() {
  const engine::InputSnapshot& in = Input();
  if (in.MouseHeld(0)) {
    positions.push_back(ViewportOfScreen(in.mousePosition));
    DrawConnection(in.mousePosition);
  }
  if (in.MouseWentDown(0)) SelectKnot(in.mousePosition);
  if (in.MouseWentUp(0)) {
    ClearSelection();
    _selected = false;
  }
  if (in.TouchCount() == 1) {
    const engine::Touch& t = in.GetTouch(0);
    const Vector3 p(t.position.x, t.position.y, 0);
    if (t.phase == engine::TouchPhase::Began) SelectKnot(p);
    if (t.phase == engine::TouchPhase::Moved) {
      positions.push_back(ViewportOfScreen(p));
      DrawConnection(p);
    }
    if (t.phase == engine::TouchPhase::Ended) {
      ClearSelection();
      _selected = false;
    }
  }
}

void InputController2::WhenDisabled() { last = nullptr; }

void InputController2::OnDestroy() {
  last = nullptr;
  knotsColorized.clear();
  connectionsColorized.clear();
  leafs.clear();
}

Vector2 InputController2::ViewportOfScreen(Vector3 screen) const {
  if (!camera) return Vector2(0);
  const Vector3 v = camera->ScreenToViewportPoint(screen);
  return Vector2(v.x, v.y);
}

Vector2 InputController2::ViewportOf(const IKnot* knot) const {
  if (!camera) return Vector2(0);
  const Vector3 v = camera->WorldToViewportPoint(KnotWorldPosition(knot));
  return Vector2(v.x, v.y);
}

void InputController2::StartLine(IKnot* knot) {
  auto line = std::make_shared<LineBehaviour>();
  knot->SetLine(line);
  line->AddKnot(knot);
}

void InputController2::SelectKnot(Vector3 position) {
  if (OnlyVisibleKnots && instantiator) visibleKnots.assign(instantiator->knots.size(), 0);
  if (!camera) return;
  // Through everything: a coloured knot is found even behind the shape or
  // behind uncoloured knots.
  IKnot* knot = nullptr;
  for (const engine::RaycastHit& hit : GetScene().RaycastAll(camera->ScreenPointToRay(position), 200)) {
    IKnot* k = KnotOf(hit.object);
    if (k && k->Color() != 0) {
      knot = k;
      break;
    }
  }
  if (!knot) return;
  if (knot->Locked() || knot->Color() == 0) return;
  onStrokeStarting.Raise(knot);
  if (std::shared_ptr<ILine> line = knot->Line()) {
    if (knot->End()) {
      line->RemoveAll();
      StartLine(knot);
    } else {
      line->RemoveKnotsTil(knot, 0);
    }
  } else {
    StartLine(knot);
  }
  color = knot->Color();
  last = knot;
  _selected = true;
  CreateFirstLeaf();
  onKnotSelected.Raise(last);
}

void InputController2::DrawConnection(Vector3 position) {
  if (!last || !camera) return;
  const auto hit = GetScene().Raycast(camera->ScreenPointToRay(position));
  if (!hit) return;
  IKnot* knot = KnotOf(hit->object);
  if (!knot) return;
  const std::shared_ptr<ILine>& own = last->Line();
  if (!own || Contains(own->Knots(), knot)) return;
  if (!allowDestroyingOfLines && knot->Color() != 0 && knot->Color() != last->Color()) return;
  ColorizeKnot(knot);
}

void InputController2::ColorizeKnot(IKnot* knot) {
  if (!knot || knot->Locked()) return;
  const bool allowed = last && knot != last && knot->IsNeighbour(last) && (!knot->End() || knot->Color() == color) &&
                       last->Line();
  if (allowed) {
    // Held for the whole step: cutting and joining move knots between lines.
    std::shared_ptr<ILine> own = last->Line();
    bool joined = false;
    size_t joinAt = 0;
    if (std::shared_ptr<ILine> other = knot->Line()) {
      if (knot->Color() == color) {
        // The colour's other line, drawn from its other end knot: cut it back
        // to this knot and take it over.
        other->RemoveKnotsTil(knot, 0);
        joinAt = own->Connections().size();
        own->Combine(other);
        joined = true;
        onLineFinished.Raise(own);
      } else {
        other->RemoveKnotsTilInclusive(knot, 0);
        knot->SetLine(own);
        own->AddKnot(knot);
      }
    } else {
      own->AddKnot(knot);
      knot->SetLine(own);
    }
    if (knot->End()) {
      onLineFinished.Raise(own);
    } else {
      if (knot->Color() != color) ++numberColorized;
      knot->Colorize(color);
    }
    IConnection* c = last->GetConnectionToKnot(knot);
    c->Colorize(color);
    // The joining connection goes between the two halves, so the line keeps
    // one connection per pair of consecutive knots and later cuts remove
    // the right ones.
    auto& cons = own->Connections();
    if (joined)
      cons.insert(cons.begin() + static_cast<std::ptrdiff_t>(std::min(joinAt, cons.size())), c);
    else
      own->AddConnection(c);
    last = knot;
    knotsColorized.push_back(knot);
    connectionsColorized.push_back(c);
    // A joined line is finished: drawing on from the joint would hang knots
    // past its far end.
    if (joined || last->End()) ClearSelection();
  }
  onKnotColorized.Raise();
}

void InputController2::ClearSelection() {
  IKnot* was = last;
  last = nullptr;
  if (was) onKnotDeselected.Raise(was);
  knotsColorized.clear();
  connectionsColorized.clear();
  positions.clear();
  leafs.clear();
}

void InputController2::DrawConnectionSmart(Vector3 position) {
  if (!last || !camera) return;
  const Vector3 p = KnotWorldPosition(last);
  const Vector3 k = camera->GetTransform().Position();
  Vector3 d(-(p.y - k.y), p.x - k.x, 0);
  d = (p.x - k.x == 0 && p.y - k.y == 0) ? Vector3(1, 0, 0) : glm::normalize(d);
  const Vector3 P = camera->WorldToViewportPoint(p);
  const Vector3 Q = camera->WorldToViewportPoint(p + d);
  const float u = glm::length(Vector3(Q.x - P.x, Q.y - P.y, 0));
  const Vector3 t = camera->ScreenToViewportPoint(position);
  const float dl = glm::length(Vector3(P.x - t.x, P.y - t.y, -t.z));
  if (dl < u) return;
  IKnot* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (IKnot* n : last->Neighbours()) {
    const Vector3 g = camera->WorldToViewportPoint(KnotWorldPosition(n));
    const float dn = glm::length(Vector3(g.x - t.x, g.y - t.y, -t.z));
    if (dn < dl && dn < bestDistance && IsVisible(n->Id())) {
      best = n;
      bestDistance = dn;
    }
  }
  if (!best) return;
  const std::shared_ptr<ILine>& own = last->Line();
  if (!own || Contains(own->Knots(), best)) return;
  if (!allowDestroyingOfLines && best->Color() != 0 && best->Color() != last->Color()) return;
  ColorizeKnot(best);
}

bool InputController2::IsVisible(int knotId) {
  auto test = [&]() -> int {
    if (!camera || !instantiator || knotId < 0 || static_cast<size_t>(knotId) >= instantiator->knots.size()) return -1;
    const Vector3 from = camera->GetTransform().Position();
    const Vector3 to = instantiator->knots[static_cast<size_t>(knotId)]->transform.Position();
    if (from == to) return -1;
    const auto hit = GetScene().Raycast(engine::Ray(from, to - from));
    IKnot* k = hit ? KnotOf(hit->object) : nullptr;
    return k && k->Id() == knotId ? 1 : -1;
  };
  // Without a cache (no selection with OnlyVisibleKnots yet) every call tests.
  if (knotId < 0 || static_cast<size_t>(knotId) >= visibleKnots.size()) return test() == 1;
  int& entry = visibleKnots[static_cast<size_t>(knotId)];
  if (entry == 0) entry = test();
  return entry == 1;
}

// --- Touch line tree ----------------------------------------------------------

std::shared_ptr<TouchLineLeaf> InputController2::MakeLeaf(std::shared_ptr<TouchLineLeaf> parent, IKnot* knot,
                                                          double distance) {
  auto leaf = std::make_shared<TouchLineLeaf>();
  leaf->previousLeaf = std::move(parent);
  leaf->knot = knot;
  leaf->distance = distance;
  for (IKnot* n : knot->Neighbours())
    if (n->Color() == 0 && !LineIsNeighbour(leaf.get(), n)) leaf->possibleNextKnots.push_back(n);
  return leaf;
}

void InputController2::CreateFirstLeaf() {
  if (!last) return;
  leafs.push_back(MakeLeaf(nullptr, last, 0));
}

void InputController2::UpdateTouchLineTree() {
  if (positions.empty()) return;
  const Vector2 p = positions.back();
  const size_t s = leafs.size();
  for (size_t i = 0; i < s; ++i) {
    std::shared_ptr<TouchLineLeaf> L = leafs[i];
    L->distance += glm::length(ViewportOf(L->knot) - p);
    for (size_t ci = L->possibleNextKnots.size(); ci-- > 0;) {
      IKnot* c = L->possibleNextKnots[ci];
      if (LineContainsKnot(L.get(), c)) continue;
      if (glm::length(ViewportOf(c) - p) <= maxDist) {
        leafs.push_back(MakeLeaf(L, c, L->distance));
        L->possibleNextKnots.erase(L->possibleNextKnots.begin() + static_cast<std::ptrdiff_t>(ci));
      }
    }
  }
}

void InputController2::TryColorizeWithTouchLine(IKnot* knot) {
  std::shared_ptr<TouchLineLeaf> best;
  for (const auto& leaf : leafs)
    if (leaf->knot == knot && (!best || leaf->distance < best->distance)) best = leaf;
  if (!best) return;
  std::vector<IKnot*> P;
  for (const TouchLineLeaf* l = best.get(); l; l = l->previousLeaf.get()) P.push_back(l->knot);
  std::reverse(P.begin(), P.end());

  size_t i = 1;
  for (; i < P.size() && i < knotsColorized.size(); ++i) {
    if (P[i] == knotsColorized[i]) continue;
    for (size_t j = knotsColorized.size(); j-- > i;) {
      IKnot* k = knotsColorized[j];
      if (std::shared_ptr<ILine> line = k->Line()) line->RemoveKnotsTilInclusive(k, 0);
      k->SetLine(nullptr);
      knotsColorized.erase(knotsColorized.begin() + static_cast<std::ptrdiff_t>(j));
      connectionsColorized.erase(connectionsColorized.begin() + static_cast<std::ptrdiff_t>(j));
    }
    break;
  }
  for (; i < P.size(); ++i) {
    std::shared_ptr<ILine> line = P[i - 1]->Line();
    if (!line) return;
    P[i]->SetLine(line);
    if (!knot->End()) {
      ++numberColorized;
      P[i]->Colorize(color);
    }
    IConnection* c = P[i - 1]->GetConnectionToKnot(P[i]);
    if (c) c->Colorize(color);
    line->AddKnot(P[i]);
    if (c) line->AddConnection(c);
  }
}

void InputController2::FilterOnlayShortestLeafs(std::vector<std::shared_ptr<TouchLineLeaf>>& list) {
  if (list.empty()) return;
  int shortest = std::numeric_limits<int>::max();
  for (const auto& l : list) shortest = std::min(shortest, GetLengthOfLeaf(l.get()));
  for (size_t i = list.size(); i-- > 0;)
    if (GetLengthOfLeaf(list[i].get()) > shortest) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

int InputController2::GetLengthOfLeaf(const TouchLineLeaf* leaf) const {
  int n = 0;
  for (const TouchLineLeaf* l = leaf; l; l = l->previousLeaf.get()) ++n;
  return n;
}

bool InputController2::LineIsNeighbour(const TouchLineLeaf* leaf, const IKnot* knot) const {
  for (const TouchLineLeaf* l = leaf ? leaf->previousLeaf.get() : nullptr; l; l = l->previousLeaf.get())
    if (l->knot->IsNeighbour(knot)) return true;
  return false;
}

bool InputController2::LineContainsKnot(const TouchLineLeaf* leaf, const IKnot* knot) const {
  for (const TouchLineLeaf* l = leaf ? leaf->previousLeaf.get() : nullptr; l; l = l->previousLeaf.get())
    if (l->knot == knot) return true;
  return false;
}

}  // namespace knotwork
