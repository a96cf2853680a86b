/*
 * Sets up a line to be taken back and watches for the result. StartTutorial finds the knots, puts
 * the picture on the one to touch, locks the whole puzzle and then frees part of one line;
 * EachFrame looks at the lines themselves, so it doesn't matter which gesture changed them. When
 * the knots can't be found, an error is logged and the frame check does nothing, leaving the step
 * running.
 */
#include "tutorial/remove_tutorials.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "play/i_knot.h"
#include "play/i_line.h"
#include "play/knot_list_instantiator.h"
#include "tutorial/camera_tutorials.h"
#include "tutorial/colorize_tutorials.h"

namespace knotwork {

namespace {
// IKnot doesn't lead to the scene object, so this casts across to the Component side of the same
// object; a null knot gives null.
engine::SceneObject* ObjectOf(const IKnot* knot) {
  const auto* c = dynamic_cast<const engine::Component*>(knot);
  return c ? c->Object() : nullptr;
}
}  // namespace

// --- TouchToRemoveKnotsFromLineTutorial ----------------------------------------

void TouchToRemoveKnotsFromLineTutorial::StartTutorial() {
  if (touchImage) touchImage->SetActive(true);
  start = instantiator ? instantiator->Knot(knotId) : nullptr;
  if (!start) Log::Error("tutorial: knot " + std::to_string(knotId) + " is not in the puzzle");
  PlaceAt(touchImage, CanvasPointOf(ObjectOf(start), cam, canvas));
  LockAllKnots(instantiator);
  if (!start) return;
  if (!start->Line()) {
    Log::Error("tutorial: knot " + std::to_string(knotId) + " is on no line to cut back");
    return;
  }
  bool after = false;
  for (IKnot* k : start->Line()->Knots()) {
    if (k == start) after = true;
    if (after) k->SetLocked(false);
  }
}

void TouchToRemoveKnotsFromLineTutorial::EachFrame() {
  // A line removed altogether does not end the step; it waits until the knot is on a line again
  // and is its last knot.
  if (!start || !start->Line()) return;
  const std::vector<IKnot*>& knots = start->Line()->Knots();
  if (!knots.empty() && knots.back()->Id() == start->Id()) EndTutorial();
}

void TouchToRemoveKnotsFromLineTutorial::CleanUp() {
  if (touchImage) touchImage->SetActive(false);
}

// --- TouchToRemoveLineTutorial --------------------------------------------------

void TouchToRemoveLineTutorial::StartTutorial() {
  if (touchImage) touchImage->SetActive(true);
  // Clearing both first keeps knots from an earlier start from surviving when the colour has fewer
  // than two ends.
  start = end = nullptr;
  if (instantiator && instantiator->list) {
    const std::vector<int> ends = instantiator->list->GetEnds(color);
    if (ends.size() >= 2) {
      start = instantiator->Knot(ends[0]);
      end = instantiator->Knot(ends[1]);
    }
  }
  if (!start || !end) Log::Error("tutorial: colour " + std::to_string(color) + " has no two end knots");
  PlaceAt(touchImage, CanvasPointOf(ObjectOf(start), cam, canvas));
  LockAllKnots(instantiator);
  if (start && start->Line())
    for (IKnot* k : start->Line()->Knots()) k->SetLocked(false);
}

void TouchToRemoveLineTutorial::EachFrame() {
  if (!start || !end) return;
  // The null test is needed because two knots without a line would compare equal and look still
  // joined.
  if (!start->Line() || start->Line() != end->Line()) EndTutorial();
}

void TouchToRemoveLineTutorial::CleanUp() {
  if (touchImage) touchImage->SetActive(false);
}

// --- LoadMainScene -----------------------------------------------------------------

void LoadMainScene::StartTutorial() { GetEngine().LoadScene(sceneIndex); }

}  // namespace knotwork
