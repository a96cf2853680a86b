/*
 * Moves the content by setting its local position, at once on start and by a coroutine after a
 * drag, both with NearestChildPosition as the aim. The drag events steer the coroutine through
 * `_stop`: a press sets it, and the end of the drag clears it before a new glide starts.
 */
#include "ui/scroll_rect_focus_on_child.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "engine/scene.h"
#include "engine/scene_object.h"

namespace knotwork {

void ScrollRectFocusOnChild::OnCreation() {
  rect = GetComponent<engine::ScrollView>();
  if (!rect) throw std::logic_error("ScrollRectFocusOnChild needs a ScrollView on its own object");
  potentialDrag_ = rect->onPotentialDrag.Add([this] { _stop = true; });
  endDrag_ = rect->onEndDrag.Add([this] {
    _stop = false;
    MoveToNearest();
  });
}

void ScrollRectFocusOnChild::OnDestroy() {
  if (!rect) return;
  rect->onPotentialDrag.Remove(potentialDrag_);
  rect->onEndDrag.Remove(endDrag_);
}

void ScrollRectFocusOnChild::OnStart() {
  // Child positions are read just below, so the layout must be settled first.
  GetScene().ForceLayoutUpdate();
  if (!rect || !rect->content) return;
  const Vector2 aim = NearestChildPosition();
  rect->content->GetTransform().SetLocalPosition(Vector3(aim, 0));
}

Vector2 ScrollRectFocusOnChild::NearestChildPosition() const {
  if (!rect || !rect->content) return Vector2(0);
  const Vector2 v = Vector2(rect->Viewport()->GetTransform().LocalPosition());
  Vector2 p = Vector2(rect->content->GetTransform().LocalPosition());
  // Searches from a point shifted by half the velocity: a velocity of 400 moves it by 200.
  if (includeVelocity) p += rect->velocity * 0.5f;
  Vector2 best(0);
  float bestDistance = std::numeric_limits<float>::max();
  for (engine::SceneObject* child : rect->content->Object()->Children()) {
    // The content position that would bring this child to the origin: viewport (10, 0) and child
    // (300, 0) give (-310, 0).
    const Vector2 candidate = -(v + Vector2(child->transform.LocalPosition()));
    const float d = glm::distance(candidate, p);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

void ScrollRectFocusOnChild::MoveToNearest() {
  if (!rect || !rect->content) return;
  StartRoutine(Glide(Vector2(rect->content->GetTransform().LocalPosition()), NearestChildPosition()));
}

engine::Routine ScrollRectFocusOnChild::Glide(Vector2 start, Vector2 aim) {
  float time = 0;
  // Cleared only here, after MoveToNearest has worked out the aim, which may depend on the
  // velocity.
  rect->velocity = Vector2(0);
  while (time <= timeToReachChild) {
    const float k = timeToReachChild > 0 ? std::clamp(time / timeToReachChild, 0.0f, 1.0f) : 1.0f;
    rect->content->GetTransform().SetLocalPosition(Vector3(start + (aim - start) * k, 0));
    co_await engine::NextFrame{};
    if (_stop) co_return;
    time += DeltaTime();
  }
}

}  // namespace knotwork
