/*
 * Lays out rectangles, runs the controls and sends pointer input to them. Layout goes from each
 * canvas down through its children and places a canvas so that world x and y are screen pixels;
 * hit tests and drags build on that. PointerRouter finds the topmost graphic under a press, picks
 * the nearest controls above it and follows the pointer until release. Route must run before
 * ForScene, which hides from the scene the input that widgets claimed. Controls change their value
 * through one private setter each, which also decides whether handlers hear of it.
 */
#include "engine/widgets.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <glm/common.hpp>
#include <glm/exponential.hpp>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/pointer_router.h"
#include "engine/scene.h"

namespace knotwork::engine {

// ---------------------------------------------------------------- layout

class WidgetLayout {
 public:
  static void LayOutCanvas(Canvas& canvas) {
    SceneObject* o = canvas.Object();
    auto* rect = o->GetComponent<RectTransform>();
    if (!rect) rect = o->AddComponent<RectTransform>();
    const Vector2 screen = canvas.Size() * canvas.ScaleFactor();
    const float f = canvas.ScaleFactor();
    // The canvas centre goes to the middle of the screen in pixels: (960, 540) on a 1920 by 1080
    // screen.
    o->transform.SetPosition(Vector3(screen * 0.5f, 0));
    o->transform.SetRotation(Quaternion(1, 0, 0, 0));
    const Vector3 parentScale = o->Parent() ? o->Parent()->transform.LossyScale() : Vector3(1);
    // Cancels the parent's scale so that the world scale comes out as (f, f, 1): factor 2 under a
    // parent of 4 needs a local 0.5.
    o->transform.SetLocalScale(Vector3(f / parentScale.x, f / parentScale.y, 1 / parentScale.z));
    rect->anchorMin = rect->anchorMax = Vector2(0);
    rect->pivot = Vector2(0.5f);
    rect->sizeDelta = canvas.Size();
    Notify(*rect);
    // Children come last because their sizes and anchor points are derived from this rectangle.
    for (SceneObject* child : o->Children()) LayOutTree(*child);
  }

  static void LayOutTree(SceneObject& o) {
    if (o.GetComponent<Canvas>()) return;  // a nested canvas lays itself out
    if (auto* rect = o.GetComponent<RectTransform>()) LayOut(*rect);
    for (SceneObject* child : o.Children()) LayOutTree(*child);
  }

  // Moves the rectangle along with its anchor point and keeps its offset from it. If the reference
  // goes from 50 to 80, a local x of 60 becomes 90. Code that writes the local position directly
  // is respected too, as the offset is taken from the current position.
  static void LayOut(RectTransform& rect) {
    const Vector2 reference = rect.AnchorReference();
    Transform& t = rect.GetTransform();
    const Vector3 local = t.LocalPosition();
    const Vector2 anchored = Vector2(local) - rect.lastReference_;
    const Vector2 wanted = reference + anchored;
    if (wanted != Vector2(local)) t.SetLocalPosition(Vector3(wanted, local.z));
    rect.lastReference_ = reference;
    Notify(rect);
  }

  static void Notify(RectTransform& rect) {
    const Vector2 size = rect.Size();
    if (size == rect.lastSize_) return;
    // A negative width in lastSize_ marks a rectangle not measured yet; its first size is recorded
    // without calling handlers.
    const bool first = rect.lastSize_.x < 0;
    // Stored before the handlers run, so a layout pass started by one of them does not report the
    // same size again.
    rect.lastSize_ = size;
    if (first) return;
    try {
      rect.onDimensionsChanged.Invoke();
    } catch (const std::exception& e) {
      Log::Error(std::string("Error in a dimensions handler of \"") + rect.Object()->Name() + "\": " + e.what());
    }
  }
};

void Scene::ForceLayoutUpdate() {
  // Canvases in the order added; live or not yet created (a scene being set
  // up lays out before its creation hooks run).
  for (Component* c : Registered(Registry::Canvas))
    if (!c->dead_ && c->object_ && c->object_->ActiveInHierarchy() && c->Enabled())
      WidgetLayout::LayOutCanvas(*static_cast<Canvas*>(c));
}

std::vector<Canvas*> Scene::Canvases() const {
  std::vector<Canvas*> out = Live<Canvas>(Registry::Canvas);
  // The stable sort leaves canvases of equal sortOrder in registry order. TopmostGraphic walks the
  // result backwards, so the later one is hit first.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

// ---------------------------------------------------------------- rectangles

RectTransform* RectTransform::ParentRect() const {
  SceneObject* p = Object() ? Object()->Parent() : nullptr;
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::GetCanvas() const { return Object() ? Object()->GetComponentInParent<Canvas>() : nullptr; }

Vector2 RectTransform::Size() const {
  const RectTransform* parent = ParentRect();
  const Vector2 parentSize = parent ? parent->Size() : Vector2(0);
  // With both anchors equal, sizeDelta is the size itself. With anchors 0 and 1 in a parent 200
  // wide, a sizeDelta of -20 gives 180.
  return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

Rect RectTransform::GetRect() const {
  const Vector2 s = Size();
  // The origin is the pivot: a width of 100 with pivot 0.25 spans x from -25 to 75.
  return Rect{-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = ParentRect();
  if (!parent) return Vector2(0);
  const Rect r = parent->GetRect();
  // The pivot picks the point between the two anchors: for a parent spanning -100 to 100, anchors
  // 0 and 1 with pivot 0.5 give 0, while both anchors at 0 give -100.
  const Vector2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
  return r.Min() + anchor * r.Size();
}

// Measured from the reference of the last layout, not a fresh one, so a changed anchor or parent
// size does not alter the answer before LayOut has moved the rectangle.
Vector2 RectTransform::AnchoredPosition() const { return Vector2(GetTransform().LocalPosition()) - lastReference_; }

void RectTransform::SetAnchoredPosition(Vector2 p) {
  // Refreshed first, so AnchoredPosition returns p at once and the next layout pass does not shift
  // the rectangle again.
  lastReference_ = AnchorReference();
  const Vector3 local = GetTransform().LocalPosition();
  GetTransform().SetLocalPosition(Vector3(lastReference_ + p, local.z));
}

void RectTransform::SetSize(Vector2 size) {
  const RectTransform* parent = ParentRect();
  const Vector2 parentSize = parent ? parent->Size() : Vector2(0);
  // Size solved for sizeDelta. Dimension handlers are not called here; they follow in the next
  // layout pass.
  sizeDelta = size - (anchorMax - anchorMin) * parentSize;
}

// The order is bottom left, top left, top right, bottom right, in the rectangle's own axes. The
// caller provides room for four corners.
void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  const Rect r = GetRect();
  const Transform& t = GetTransform();
  corners[0] = t.TransformPoint({r.x, r.y, 0});
  corners[1] = t.TransformPoint({r.x, r.y + r.height, 0});
  corners[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
  corners[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
  // A screen pixel serves directly as a world point at z = 0, which holds for rectangles under a
  // canvas that has been laid out.
  return Vector2(GetTransform().InverseTransformPoint(Vector3(screen, 0)));
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const { return GetRect().Contains(ScreenToLocal(screen)); }

// ---------------------------------------------------------------- canvas

float Canvas::ScaleFactor() const {
  if (!scaleWithScreen || !Object() || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const Vector2Int s = GetEngine().ScreenSize();
  // At least 1 pixel is assumed, because the logarithm of 0 is not finite.
  const float w = std::log2(std::max(1, s.x) / referenceResolution.x);
  const float h = std::log2(std::max(1, s.y) / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving as equal steps: a width ratio of 2 and a
  // height ratio of 0.5 at match 0.5 give 1, where a plain average would give 1.25.
  return std::exp2(w + (h - w) * m);
}

Vector2 Canvas::Size() const {
  // Without an object there is no engine to ask for the screen size.
  if (!Object()) return referenceResolution;
  const Vector2Int s = GetEngine().ScreenSize();
  return Vector2(static_cast<float>(s.x), static_cast<float>(s.y)) / ScaleFactor();
}

Vector2 Canvas::ScreenToCanvasPoint(Vector2 screen) const { return screen / ScaleFactor(); }
Vector2 Canvas::CanvasToScreenPoint(Vector2 canvas) const { return canvas * ScaleFactor(); }

namespace {
// Collects parents before children and siblings in order, so later entries are drawn over earlier
// ones. An inactive object ends the walk for its whole subtree.
void CollectGraphics(const SceneObject& o, std::vector<Graphic*>& out) {
  if (!o.ActiveInHierarchy()) return;
  for (Graphic* g : o.GetComponents<Graphic>())
    if (g->IsActiveAndEnabled()) out.push_back(g);
  for (SceneObject* c : o.Children()) CollectGraphics(*c, out);
}
}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  if (Object()) CollectGraphics(*Object(), out);
  return out;
}

// ---------------------------------------------------------------- graphics

Color Graphic::DrawColor() const {
  if (!Object()) return color;
  for (const SceneObject* o = Object(); o; o = o->Parent()) {
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->targetGraphic == this) return color * s->CurrentTint();
    if (o != Object()) break;  // the object itself and its parent
  }
  return color;
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

// ---------------------------------------------------------------- controls

Color Selectable::CurrentTint() const {
  // Being disabled takes precedence over being pressed.
  if (!IsInteractable()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Selectable::PointerDown(const PointerEvent&) { pressed_ = true; }
void Selectable::PointerUp(const PointerEvent&) { pressed_ = false; }

void Button::PointerClick(const PointerEvent&) { Click(); }

void Button::Click() {
  if (IsInteractable()) onPress.Invoke();
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  // Without an object there is no scene to search. Membership is not stored in the group: each
  // call searches the scene for toggles that point here.
  if (!Object()) return out;
  for (Toggle* t : GetScene().FindObjectsOfType<Toggle>())
    if (t->group == this) out.push_back(t);
  return out;
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : Toggles())
    if (t->IsOn()) return t;
  return nullptr;
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  // Applies only while the group is active and enabled. A refused switch-off returns without any
  // notification, so clicking the only toggle that is on changes nothing.
  if (!on && group && group->IsActiveAndEnabled() && !group->allowSwitchOff) {
    // The group keeps one toggle on: the one that is on stays on unless
    // another is.
    bool otherOn = false;
    for (Toggle* t : group->Toggles())
      if (t != this && t->isOn_) otherOn = true;
    if (!otherOn) return;
  }
  // Set before the others are switched off: each of them goes through the check above and may go
  // off only because it finds this one on. Their handlers run before this toggle's own.
  isOn_ = on;
  ShowGraphic();
  if (on && group && group->IsActiveAndEnabled())
    for (Toggle* t : group->Toggles())
      if (t != this && t->isOn_) t->Set(false, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
  if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::PointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::AfterClone(const CloneMap& map) {
  // The base version is called explicitly, as this override replaces it. Then the pointers this
  // class adds go through the map, so a further component pointer needs a line here too.
  Selectable::AfterClone(map);
  map.Remap(graphic);
  map.Remap(group);
}

void Slider::SetMinValue(float v) {
  min_ = v;
  // Setting the old value again pulls it into the new range and notifies if it moved: value 2 with
  // a new minimum of 5 becomes 5.
  Set(value_, true);
}
void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // The ends may be given in either order; std::clamp itself requires the lower one first.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Compared after clamping and rounding: with whole numbers, moving from 3 to 3.2 ends at 3 and
  // notifies nobody.
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(v);
}

// Works for reversed ends too: from 10 down to 0, a value of 2.5 gives 0.75. Equal ends give 0
// instead of a division by zero.
float Slider::NormalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::FromPointer(Vector2 screen) {
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  const Rect r = rect->GetRect();
  if (r.width <= 0) return;
  // For a width of 200 and pivot 0.5, r.x is -100, so a local x of 50 gives 0.75. Positions past
  // either end are clamped by the setter.
  SetNormalizedValue((rect->ScreenToLocal(screen).x - r.x) / r.width);
}

void Slider::PointerDown(const PointerEvent& e) {
  Selectable::PointerDown(e);
  // The value jumps to the pressed point at once, without waiting for a movement.
  FromPointer(e.position);
}

void Slider::Drag(const PointerEvent& e) { FromPointer(e.position); }

void Slider::AfterClone(const CloneMap& map) {
  Selectable::AfterClone(map);
  map.Remap(fillRect);
  map.Remap(handleRect);
}

RectTransform* ScrollView::Viewport() const { return viewport ? viewport : GetComponent<RectTransform>(); }

void ScrollView::PotentialDrag(const PointerEvent&) {
  // A press alone stops content that is still gliding, even if no drag follows.
  velocity = Vector2(0);
  onPotentialDrag.Invoke();
}

void ScrollView::BeginDrag(const PointerEvent&) {
  dragging_ = true;
  dragVelocity_ = Vector2(0);
  onBeginDrag.Invoke();
}

void ScrollView::Drag(const PointerEvent& e) {
  if (!content) return;
  // Screen pixels to the content's parent units.
  const SceneObject* parent = content->Object()->Parent();
  const Vector3 scale = parent ? parent->transform.LossyScale() : Vector3(1);
  // With a world scale of 2, a movement of 30 pixels shifts the content by 15 units.
  Vector2 d(scale.x != 0 ? e.delta.x / scale.x : 0, scale.y != 0 ? e.delta.y / scale.y : 0);
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  MoveContent(d);
  const float dt = Object() ? GetEngine().Time().deltaTime : 0;
  // A running average in units per second, which smooths out single uneven frames. At 60 frames
  // per second the newest speed counts one sixth; from a frame time of 0.1 s on it counts fully.
  if (dt > 0) velocity = glm::mix(velocity, d / dt, std::min(1.0f, dt * 10));
}

void ScrollView::EndDrag(const PointerEvent&) {
  dragging_ = false;
  // With inertia the last velocity is kept, and EachFrame glides on from it.
  if (!inertia) velocity = Vector2(0);
  onEndDrag.Invoke();
}

void ScrollView::MoveContent(Vector2 delta) {
  if (!content || delta == Vector2(0)) return;
  content->SetAnchoredPosition(content->AnchoredPosition() + delta);
  if (movementType == ScrollMovement::Clamped) Clamp();
}

void ScrollView::Clamp() {
  RectTransform* view = Viewport();
  // Content that is its own viewport has nothing to be kept inside.
  if (!content || !view || view == content) return;
  // Both rectangles in the viewport's space.
  Vector3 corners[4];
  content->GetWorldCorners(corners);
  // Starts inverted so that the first corner sets both bounds. Taking all corners gives the
  // enclosing box even if the content is rotated against the viewport.
  Vector2 cmin(INFINITY), cmax(-INFINITY);
  for (auto& c : corners) {
    const Vector2 p = Vector2(view->GetTransform().InverseTransformPoint(c));
    cmin = glm::min(cmin, p);
    cmax = glm::max(cmax, p);
  }
  const Rect v = view->GetRect();
  Vector2 offset(0);
  // Each axis is corrected separately. Larger content must cover the view: content from 20 to 320
  // in a view from 0 to 100 is moved by -20. Smaller content is aligned: a height of 60 at 0 to 60
  // in the same view moves up by 40.
  for (int axis = 0; axis < 2; ++axis) {
    const float vmin = axis == 0 ? v.x : v.y, vmax = axis == 0 ? v.x + v.width : v.y + v.height;
    if (cmax[axis] - cmin[axis] <= vmax - vmin)
      offset[axis] = axis == 0 ? vmin - cmin[axis] : vmax - cmax[axis];  // smaller: left / top aligned
    else if (cmin[axis] > vmin)
      offset[axis] = vmin - cmin[axis];
    else if (cmax[axis] < vmax)
      offset[axis] = vmax - cmax[axis];
  }
  if (offset == Vector2(0)) return;
  // Viewport units to the content's parent units.
  const Vector3 vs = view->GetTransform().LossyScale();
  const SceneObject* parent = content->Object()->Parent();
  const Vector3 ps = parent ? parent->transform.LossyScale() : Vector3(1);
  // Multiplying by the viewport's scale gives world units; dividing by the parent's gives the
  // units the anchored position uses.
  const Vector2 d(offset.x * vs.x / ps.x, offset.y * vs.y / ps.y);
  content->SetAnchoredPosition(content->AnchoredPosition() + d);
  // Only the axis that was pushed back stops; the other one can glide on.
  if (offset.x != 0) velocity.x = 0;
  if (offset.y != 0) velocity.y = 0;
}

void ScrollView::EachFrame() {
  // While dragging, Drag moves the content and measures the velocity, so neither is touched here.
  if (dragging_) return;
  if (!inertia) {
    velocity = Vector2(0);
    return;
  }
  if (velocity == Vector2(0)) return;
  const float dt = DeltaTime();
  // The power makes the slowdown independent of the frame rate: at a rate of 0.1, one second
  // leaves a tenth of the speed however many frames it took.
  velocity *= std::pow(decelerationRate, dt);
  // Decay alone would take very long to reach zero, so below 1 unit per second the glide ends.
  if (glm::length(velocity) < 1) velocity = Vector2(0);
  MoveContent(velocity * dt);
}

void ScrollView::AfterClone(const CloneMap& map) {
  Selectable::AfterClone(map);
  map.Remap(content);
  map.Remap(viewport);
}

// ---------------------------------------------------------------- pointer routing

namespace {

template <typename F>
void Safely(const char* what, F&& f) {
  // An error in a handler is logged and goes no further, so the router's own bookkeeping after the
  // call still takes place.
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string("Error in a widget's ") + what + " handler: " + e.what());
  } catch (...) {
    Log::Error(std::string("Error in a widget's ") + what + " handler: unknown error");
  }
}

Selectable* Nearest(Graphic* g, bool drag) {
  if (!g) return nullptr;
  // Climbs from the graphic to the first control that takes the wanted kind of input. Press and
  // drag are asked separately, so a button inside a scroll view can get the press while the view
  // gets the drag.
  for (SceneObject* o = g->Object(); o; o = o->Parent()) {
    for (Selectable* s : o->GetComponents<Selectable>())
      if (s->IsActiveAndEnabled() && (drag ? s->HandlesDrag() : s->HandlesPress())) return s;
    // The canvas object's own controls are still tried; nothing above it is.
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

Graphic* PointerRouter::TopmostGraphic(Scene& scene, Vector2 screen) {
  std::vector<Canvas*> canvases = scene.Canvases();
  // Runs backwards through canvases and graphics because what is drawn last lies on top.
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    std::vector<Graphic*> graphics = (*c)->GraphicsInDrawOrder();
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
      // Such a graphic lets the pointer through to whatever lies beneath it.
      if (!(*g)->raycastTarget) continue;
      RectTransform* r = (*g)->GetRectTransform();
      if (r && r->ContainsScreenPoint(screen)) return *g;
    }
  }
  return nullptr;
}

// Clears the component from each pointer but keeps the pointer itself, so a press that began on a
// widget stays claimed until release.
void PointerRouter::Forget(const Component* c) {
  for (auto& [id, p] : pointers_) {
    if (p.press == c) p.press = nullptr;
    if (p.drag == c) {
      p.drag = nullptr;
      p.dragging = false;
    }
  }
}

void PointerRouter::Down(Scene& scene, int id, Vector2 p) {
  Pointer st;
  st.pressAt = st.last = p;
  Graphic* g = TopmostGraphic(scene, p);
  // On a control, a card or a panel: not on the puzzle or whatever else
  // the scene shows beneath it, even where nothing there takes the press.
  st.claimed = g != nullptr;
  if (st.claimed) claimed_.insert(id);
  Selectable* press = Nearest(g, false);
  Selectable* drag = Nearest(g, true);
  PointerEvent e{id, p, Vector2(0), p};
  if (press && press->IsInteractable()) {
    st.press = press;
    Safely("press", [&] { press->PointerDown(e); });
    // Such a control counts as dragging from the press on, so Move sends it every movement without
    // waiting for the threshold.
    if (press->DragsAtOnce()) {
      st.drag = press;
      st.dragging = true;
    }
  }
  // The drag is only a candidate here; Move begins it once the pointer has gone far enough.
  if (!st.dragging && drag && drag->IsInteractable()) {
    st.drag = drag;
    Safely("drag", [&] { drag->PotentialDrag(e); });
  }
  pointers_[id] = st;
}

void PointerRouter::Move(int id, Vector2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& st = it->second;
  if (p == st.last) return;
  PointerEvent e{id, p, p - st.last, st.pressAt};
  st.last = p;
  if (st.drag && !st.drag->IsActiveAndEnabled()) st.drag = nullptr;
  if (!st.drag) return;
  if (!st.dragging) {
    // Measured from the press point and not from the last position, so many small movements add up
    // to a drag.
    if (glm::length(p - st.pressAt) <= kDragThreshold) return;
    st.dragging = true;
    st.clickCancelled = true;
    // The drag takes over from a different pressed control: that one gets PointerUp to end its
    // pressed look, and no click follows.
    if (st.press && st.press != st.drag) {
      Safely("press", [&] { st.press->PointerUp(e); });
      st.press = nullptr;
    }
    Selectable* d = st.drag;
    Safely("drag", [&] { d->BeginDrag(e); });
  }
  // Tested again because BeginDrag runs handlers, and Forget may have cleared the target
  // meanwhile. The first Drag carries only the latest movement, not the distance covered before
  // the threshold.
  if (st.drag) {
    Selectable* d = st.drag;
    Safely("drag", [&] { d->Drag(e); });
  }
}

void PointerRouter::Up(Scene& scene, int id, Vector2 p, bool cancelled) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so the pointer is already gone from the map when
  // they do.
  Pointer st = it->second;
  pointers_.erase(it);
  PointerEvent e{id, p, p - st.last, st.pressAt};
  // A control that holds both press and drag, as after DragsAtOnce, gets PointerUp alone.
  if (st.dragging && st.drag && !(st.press == st.drag)) Safely("drag", [&] { st.drag->EndDrag(e); });
  if (st.press) {
    Safely("press", [&] { st.press->PointerUp(e); });
    // A click needs the release over the same control.
    if (!cancelled && !st.clickCancelled && st.press->IsInteractable() &&
        Nearest(TopmostGraphic(scene, p), false) == st.press)
      Safely("press", [&] { st.press->PointerClick(e); });
  }
}

void PointerRouter::Route(Scene& scene, const InputSnapshot& in) {
  // Rebuilt from the pointers still down before this frame's releases erase them. A claimed
  // pointer therefore stays claimed in the frame it is released, and the scene does not see that
  // release.
  claimed_.clear();
  for (const auto& [id, p] : pointers_)
    if (p.claimed) claimed_.insert(id);
  const Vector2 mouse(in.mousePosition);
  // The mouse is pointer -1, while touches use their finger id. Down and up are tested separately,
  // so a press and release within one frame are both handled.
  if (in.MouseWentDown(0)) Down(scene, -1, mouse);
  else if (in.MouseHeld(0)) Move(-1, mouse);
  if (in.MouseWentUp(0)) {
    // Brings a drag to its final position before it ends.
    Move(-1, mouse);
    Up(scene, -1, mouse, false);
  }
  for (const Touch& t : in.touches) {
    switch (t.phase) {
      case TouchPhase::Began: Down(scene, t.fingerId, t.position); break;
      case TouchPhase::Moved: Move(t.fingerId, t.position); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
        Move(t.fingerId, t.position);
        Up(scene, t.fingerId, t.position, false);
        break;
      // A cancelled touch still releases the control and ends a drag, but never clicks.
      case TouchPhase::Cancelled: Up(scene, t.fingerId, t.position, true); break;
    }
  }
}

InputSnapshot PointerRouter::ForScene(const InputSnapshot& in) const {
  InputSnapshot out = in;
  // Only button 0 is hidden; the mouse position and the other buttons still reach the scene.
  if (Claimed(-1)) out.mouseDown[0] = out.mouseHeld[0] = out.mouseUp[0] = false;
  std::erase_if(out.touches, [this](const Touch& t) { return Claimed(t.fingerId); });
  return out;
}

}  // namespace knotwork::engine
