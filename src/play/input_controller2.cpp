#include "play/input_controller2.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/collider.h"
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
  tried_.clear();
  // Through every position reported since the last frame: a slow frame
  // must not turn a stroke round a corner into a jump across it.
  auto follow = [this](const std::vector<Vector2>& trail, Vector3 at) {
    if (trail.empty()) StrokeTo(at);
    for (const Vector2& p : trail) StrokeTo(Vector3(p, 0));
  };
  if (in.MouseHeld(0)) {
    positions.push_back(ViewportOfScreen(in.mousePosition));
    follow(in.mouseTrail, in.mousePosition);
  }
  if (in.MouseWentDown(0)) SelectKnot(in.mousePosition);
  if (in.MouseWentUp(0)) {
    // The last movement comes with the release: a flick that ends on the
    // end knot's touch area in the same frame still reaches it.
    follow(in.mouseTrail, in.mousePosition);
    EndStroke();
  }
  if (in.TouchCount() == 1) {
    const engine::Touch& t = in.GetTouch(0);
    const Vector3 p(t.position.x, t.position.y, 0);
    if (t.phase == engine::TouchPhase::Began) SelectKnot(p);
    if (t.phase == engine::TouchPhase::Moved) {
      positions.push_back(ViewportOfScreen(p));
      follow(t.trail, p);
    }
    if (t.phase == engine::TouchPhase::Ended) {
      follow(t.trail, p);
      EndStroke();
    }
  }
}

void InputController2::EndStroke() {
  if (IKnot* partner = Partner(); partner && last && !last->End() && last->IsNeighbour(partner)) {
    onPartnerMissed.Raise(partner);
    if (auto* c = dynamic_cast<engine::Component*>(partner); c && c->Object()) StartRoutine(Pulse(c->Object()));
  }
  ClearSelection();
  _selected = false;
  pointerKnown_ = false;
}

engine::Routine InputController2::Pulse(engine::SceneObject* knot) {
  // Two beats of the knot's size; it ends where it began, and at once when
  // the knot is linked meanwhile (the win's own animation takes over).
  IKnot* k = knot->GetComponent<IKnot>();
  const Vector3 base = knot->transform.LocalScale();
  constexpr float kBeat = 0.28f;
  constexpr float kGrowth = 0.45f;
  float t = 0;
  while (t < 2 * kBeat && k && !k->Line()) {
    const float u = std::sin(3.14159265f * std::fmod(t, kBeat) / kBeat);
    knot->transform.SetLocalScale(base * (1 + kGrowth * u));
    co_await engine::NextFrame{};
    t += DeltaTime();
  }
  knot->transform.SetLocalScale(base);
}

InputController2::OnScreen InputController2::Project(const IKnot* knot) const {
  OnScreen o;
  const auto* c = dynamic_cast<const engine::Component*>(knot);
  if (!camera || !c || !c->Object()) return o;
  const engine::SceneObject& obj = *c->Object();
  const Vector3 world = obj.transform.Position();
  const Vector3 s = obj.transform.LossyScale();
  const float largest = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
  o.at = camera->WorldToScreenPoint(world);
  if (o.at.z <= 0) return o;
  const Vector3 right = camera->GetTransform().Right();
  auto onScreen = [&](float worldRadius) {
    const Vector3 e = camera->WorldToScreenPoint(world + right * worldRadius);
    return glm::length(Vector2(e) - Vector2(o.at));
  };
  // The knot mesh is a ball one unit across at the object's scale.
  o.drawn = onScreen(0.5f * largest);
  const auto* sc = obj.GetComponent<engine::SphereCollider>();
  o.touch = sc ? onScreen(sc->radius * largest) : o.drawn;
  return o;
}

bool InputController2::HiddenBySurface(const IKnot* knot) const {
  const auto* c = dynamic_cast<const engine::Component*>(knot);
  if (!camera || !c || !c->Object()) return true;
  const engine::SceneObject& obj = *c->Object();
  const Vector3 world = obj.transform.Position();
  const Vector3 screen = camera->WorldToScreenPoint(world);
  if (screen.z <= 0) return true;
  const engine::Ray ray = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0));
  const Vector3 s = obj.transform.LossyScale();
  // Up to the knot's front: a surface through the knot's centre, as the
  // shapes lay them, does not hide it.
  const float until = glm::dot(world - ray.origin, ray.direction) - 0.5f * std::max({s.x, s.y, s.z});
  if (until <= 0) return false;
  for (const engine::RaycastHit& hit : GetScene().RaycastAll(ray, until))
    if (!KnotOf(hit.object)) return true;
  return false;
}

IKnot* InputController2::KnotUnderStroke(Vector3 screen) const {
  if (!camera || !instantiator) return nullptr;
  std::vector<OnScreen> all;
  ProjectAll(all);
  return KnotUnder(screen, all);
}

void InputController2::ProjectAll(std::vector<OnScreen>& out) const {
  out.clear();
  if (!instantiator) return;
  out.reserve(instantiator->knots.size());
  for (size_t id = 0; id < instantiator->knots.size(); ++id) {
    IKnot* k = instantiator->Knot(static_cast<int>(id));
    out.push_back(k ? Project(k) : OnScreen{});
  }
}

IKnot* InputController2::KnotUnder(Vector3 screen, const std::vector<OnScreen>& all) const {
  if (!camera || !instantiator) return nullptr;
  const float margin = kStrokeMarginPoints * GetEngine().PixelRatio();
  const Vector2 p(screen);
  // Over a knot as drawn beats being only near one; among those, the front.
  IKnot* best = nullptr;
  bool bestOver = false;
  float bestKey = std::numeric_limits<float>::infinity();
  for (size_t id = 0; id < all.size() && id < instantiator->knots.size(); ++id) {
    const OnScreen& o = all[id];
    if (o.at.z <= 0) continue;
    IKnot* k = instantiator->Knot(static_cast<int>(id));
    if (!k) continue;
    const float gap = glm::length(Vector2(o.at) - p) - o.drawn;
    if (gap > margin) continue;
    const bool over = gap <= 0;
    const float key = over ? o.at.z : gap;
    if ((over && !bestOver) || (over == bestOver && key < bestKey)) {
      if (HiddenBySurface(k)) continue;
      best = k;
      bestOver = over;
      bestKey = key;
    }
  }
  return best;
}

IKnot* InputController2::Partner() const {
  if (!last || !instantiator) return nullptr;
  const std::shared_ptr<ILine>& own = last->Line();
  for (size_t id = 0; id < instantiator->knots.size(); ++id) {
    IKnot* k = instantiator->Knot(static_cast<int>(id));
    if (k && k->End() && k->Color() == color && !(own && Contains(own->Knots(), k))) return k;
  }
  return nullptr;
}

void InputController2::ReachPartner(Vector3 screen) {
  IKnot* partner = Partner();
  if (!partner || !last->IsNeighbour(partner)) return;
  const OnScreen o = Project(partner);
  if (o.at.z <= 0 || glm::length(Vector2(o.at) - Vector2(screen)) > o.touch) return;
  if (HiddenBySurface(partner)) return;
  ColorizeKnot(partner);
}

void InputController2::StrokeTo(Vector3 to) {
  if (!last) {
    pointer_ = to;
    pointerKnown_ = false;
    return;
  }
  const Vector3 from = pointerKnown_ ? pointer_ : to;
  pointer_ = to;
  pointerKnown_ = true;
  // A few points per step: less than any knot drawn on a phone, so no knot
  // the pointer crossed between two frames is skipped.
  const float step = 3 * GetEngine().PixelRatio();
  const float length = glm::length(Vector2(to) - Vector2(from));
  const int steps = std::clamp(static_cast<int>(std::ceil(length / step)), 1, 400);
  // The knots as drawn this frame: the view does not turn while drawing.
  std::vector<OnScreen> projected;
  ProjectAll(projected);
  // Each knot passed is tried once a frame, as a pointer resting on it
  // would be: a refused step is announced once, not once per step.
  for (int i = 1; i <= steps && last; ++i) {
    const Vector3 at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
    IKnot* knot = KnotUnder(at, projected);
    if (knot && !Contains(tried_, knot)) {
      tried_.push_back(knot);
      DrawOnto(knot);
    }
    if (last) ReachPartner(at);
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
  IKnot* knot = KnotToSelect(position);
  if (!knot) return;
  if (knot->Locked() || knot->Color() == 0) return;
  onStrokeStarting.Raise(knot);
  pointer_ = position;
  pointerKnown_ = true;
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

IKnot* InputController2::KnotToSelect(Vector3 position) const {
  if (!camera) return nullptr;
  // The coloured knot drawn under the pointer first: the touch areas are
  // wide, and a nearer knot's area can cover the very knot the player
  // pressed. Otherwise through everything: a coloured knot is found even
  // behind the shape or behind uncoloured knots.
  if (IKnot* drawn = KnotUnderStroke(position); drawn && drawn->Color() != 0) return drawn;
  for (const engine::RaycastHit& hit : GetScene().RaycastAll(camera->ScreenPointToRay(position), 200))
    if (IKnot* k = KnotOf(hit.object); k && k->Color() != 0) return k;
  return nullptr;
}

void InputController2::DrawConnection(Vector3 position) {
  if (!last || !camera) return;
  // Not the nearest collider under the pointer: the touch areas are much
  // wider than the knots and reach past the surface, so a stroke took knots
  // it only came near, and knots behind the shape.
  DrawOnto(KnotUnderStroke(position));
}

void InputController2::DrawOnto(IKnot* knot) {
  if (!knot || !last) return;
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
