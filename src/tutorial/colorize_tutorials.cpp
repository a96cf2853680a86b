/*
 * Drives the drawing steps. Each StartTutorial only works out a path, from listed ids or by
 * following the puzzle's solution, and hands it to Begin, which resets the animation and sets the
 * locks. From then on EachFrame slides the picture along the path and asks IsComplete whether the
 * player has drawn it. The animation and the completion test share the path but not their
 * progress: where the picture is has no influence on when the step ends.
 */
#include "tutorial/colorize_tutorials.h"

#include <algorithm>
#include <stdexcept>

#include "core/log.h"
#include "engine/camera.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "play/i_knot.h"
#include "play/i_line.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "tutorial/camera_tutorials.h"

namespace knotwork {

namespace {
IKnot* KnotOn(const engine::SceneObject* o) { return o ? o->GetComponent<IKnot>() : nullptr; }
}  // namespace

Vector2 CanvasPointOf(const engine::SceneObject* knot, const engine::Camera* cam, const engine::Canvas* canvas) {
  if (!knot || !cam || !canvas) return Vector2(0);
  const Vector3 v = cam->WorldToViewportPoint(knot->transform.Position());
  const Vector2 size = canvas->Size();
  return Vector2(v.x * size.x, v.y * size.y);
}

void PlaceAt(engine::SceneObject* picture, Vector2 point) {
  if (!picture) return;
  if (auto* rect = picture->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(point);
}

void ColorizeTutorialBase::Begin(std::vector<engine::SceneObject*> path) {
  time = 0;
  index = 0;
  if (touchImage) touchImage->SetActive(true);
  knots = std::move(path);
  // Locking everything has to come first, since the loop below then frees just the path's knots.
  LockAllKnots(instantiator);
  for (engine::SceneObject* o : knots)
    if (IKnot* k = KnotOn(o)) k->SetLocked(false);
  if (!knots.empty()) PlaceAt(touchImage, CanvasPointOf(knots[0], cam, canvas));
  started = true;
}

void ColorizeTutorialBase::EachFrame() {
  if (!started) return;
  time += DeltaTime();
  // index + 1 stays within the path because index returns to 0 as soon as it reaches n - 1; with
  // three knots it runs 0, 1, 0.
  const int n = static_cast<int>(knots.size());
  if (n >= 2) {
    const Vector2 p0 = CanvasPointOf(knots[static_cast<size_t>(index)], cam, canvas);
    const Vector2 p1 = CanvasPointOf(knots[static_cast<size_t>(index) + 1], cam, canvas);
    const float d = glm::length(p1 - p0);
    // Two knots on the same spot of the screen (one behind the other): the
    // picture has no way to go and moves straight on to the next pair.
    const float u = d > 0 ? time * speed / d : 2.0f;
    PlaceAt(touchImage, p0 + (p1 - p0) * std::clamp(u, 0.0f, 1.0f));
    if (u > 1) {
      // Only the time this stretch took is removed, so the surplus carries over: at speed 100 over
      // 50 units, time 0.6 gives u = 1.2 and leaves 0.1 s for the next pair.
      if (d > 0 && speed > 0) time -= d / speed;
      index += 1;
    }
    if (index >= n - 1) {
      index = 0;
      PlaceAt(touchImage, CanvasPointOf(knots[0], cam, canvas));
    }
  } else if (n == 1) {
    PlaceAt(touchImage, CanvasPointOf(knots[0], cam, canvas));
  }
  if (IsComplete()) EndTutorial();
}

bool ColorizeTutorialBase::IsComplete() const {
  const InputController2* input = Input2();
  if (input && input->Selected()) return false;
  // all_of is true for an empty list, so without this an empty path would count as drawn; it also
  // guards knots[0].
  if (knots.empty()) return false;
  const IKnot* first = KnotOn(knots[0]);
  // Knots on no line would all compare equal as null, so the first knot must have a line before
  // the others are compared with it.
  if (!first || !first->Line()) return false;
  const std::shared_ptr<ILine>& line = first->Line();
  return std::all_of(knots.begin(), knots.end(), [&](const engine::SceneObject* o) {
    const IKnot* k = KnotOn(o);
    return k && k->Line() == line;
  });
}

void ColorizeTutorialBase::CleanUp() {
  if (touchImage) touchImage->SetActive(false);
}

void ColorizeKnotsTutorial::StartTutorial() {
  std::vector<engine::SceneObject*> path;
  for (int id : knotIds) {
    // A bad id is logged and left out, and the step goes on with the remaining knots.
    if (!instantiator || id < 0 || static_cast<size_t>(id) >= instantiator->knots.size()) {
      Log::Error("tutorial: knot " + std::to_string(id) + " is not in the puzzle");
      continue;
    }
    path.push_back(instantiator->knots[static_cast<size_t>(id)]);
  }
  Begin(std::move(path));
}

void ColorizeLineTutorial::StartTutorial() {
  std::vector<engine::SceneObject*> path;
  if (instantiator && instantiator->list) {
    const KnotLIst& list = *instantiator->list;
    const size_t count = instantiator->knots.size();
    // The solution's steps are followed at most once per knot: a damaged
    // puzzle whose steps run in a circle must not hang the game.
    try {
      int k = list.GetStartKnot(color);
      // A negative id ends the walk, as does one beyond the knot objects, which could not be
      // shown.
      while (k >= 0 && static_cast<size_t>(k) < count && path.size() < count) {
        path.push_back(instantiator->knots[static_cast<size_t>(k)]);
        k = list.GetNextKnot(k);
      }
    } catch (const std::out_of_range&) {
      // A path broken off midway is dropped whole, so it is reported below instead of being taught
      // as the full line.
      path.clear();
    }
  }
  if (path.empty()) Log::Error("tutorial: colour " + std::to_string(color) + " has no line in the puzzle");
  Begin(std::move(path));
}

}  // namespace knotwork
