/*
 * Runs the camera steps by polling: StartTutorial switches on an axis or zoom and shows the
 * picture, EachFrame compares the camera's current state with a target, and EndTutorial leads to
 * CleanUp, which switches things off again. No step listens for input itself, so any movement that
 * reaches the target ends it. Missing pictures, cameras or controllers are skipped rather than
 * treated as errors.
 */
#include "tutorial/camera_tutorials.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/scene_object.h"
#include "play/i_knot.h"
#include "play/knot_list_instantiator.h"
#include "settings/camer_controller.h"

namespace knotwork {

namespace {
void Show(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
CamerController* ControllerOn(const engine::Camera* cam) {
  return cam && cam->Object() ? cam->Object()->GetComponent<CamerController>() : nullptr;
}
// A range left at its default (0, 0) holds no value, so a test against it never passes.
bool Inside(float v, Vector2 range) { return range.x < v && v < range.y; }
}  // namespace

// Nothing here unlocks the knots again; a later step that needs some of them free has to unlock
// them itself.
void LockAllKnots(KnotListInstantiator* instantiator) {
  if (!instantiator) return;
  for (engine::SceneObject* o : instantiator->knots)
    if (IKnot* k = o ? o->GetComponent<IKnot>() : nullptr) k->SetLocked(true);
}

// --- CameraTutorial ------------------------------------------------------------

CamerController* CameraTutorial::Controller() const { return ControllerOn(cam); }

void CameraTutorial::StartTutorial() {
  if (CamerController* c = Controller()) {
    if (horizontal) c->horizontalAxis = true;
    if (vertical) c->verticalAxis = true;
  }
  Show(image, true);
  LockAllKnots(instantiator);
}

void CameraTutorial::EachFrame() {
  if (!cam) return;
  const Vector3 p = cam->GetTransform().Position();
  const bool up = vertical && Inside(p.y, yRange);
  // x and z must be in range in the same frame; passing through one range and later the other is
  // not enough.
  const bool around = horizontal && Inside(p.x, xRange) && Inside(p.z, zRange);
  if (up || around) EndTutorial();
}

// Both axes go off whichever of them this step switched on, so the next step starts from a camera
// that doesn't turn or tilt.
void CameraTutorial::CleanUp() {
  if (CamerController* c = Controller()) {
    c->horizontalAxis = false;
    c->verticalAxis = false;
  }
  Show(image, false);
}

// --- VerticalMoveTutorial ------------------------------------------------------

CamerController* VerticalMoveTutorial::Controller() const { return ControllerOn(cam); }

void VerticalMoveTutorial::StartTutorial() {
  if (CamerController* c = Controller()) c->verticalAxis = true;
  Show(image, true);
  LockAllKnots(instantiator);
}

void VerticalMoveTutorial::EachFrame() {
  if (cam && cam->GetTransform().Position().y < 0) EndTutorial();
}

void VerticalMoveTutorial::CleanUp() {
  if (CamerController* c = Controller()) c->verticalAxis = false;
  Show(image, false);
}

// --- HorizontalMoveToturial ----------------------------------------------------

void HorizontalMoveToturial::StartTutorial() {
  if (cameraController) cameraController->horizontalAxis = true;
  Show(image, true);
}

void HorizontalMoveToturial::EachFrame() {
  if (!cameraController) return;
  const Vector3 p = cameraController->GetTransform().Position();
  // Height plays no part: x = 3, z = -25 ends the step, while x = 3, z = -20 does not.
  if (std::abs(p.x) < 4 && p.z < -24) EndTutorial();
}

void HorizontalMoveToturial::CleanUp() {
  if (cameraController) cameraController->horizontalAxis = false;
  Show(image, false);
}

// --- ZoomTutorial -------------------------------------------------------------

void ZoomTutorial::StartTutorial() {
  Show(image1, true);
  Show(image2, true);
  if (cam) cam->allowZoom = true;
}

void ZoomTutorial::EachFrame() {
  // Here cam is the controller, so the field of view is read from the Camera component on the same
  // scene object.
  const engine::Camera* camera = cam && cam->Object() ? cam->Object()->GetComponent<engine::Camera>() : nullptr;
  if (camera && camera->fieldOfView > 50) EndTutorial();
}

void ZoomTutorial::CleanUp() {
  Show(image1, false);
  Show(image2, false);
  if (cam) cam->allowZoom = false;
}

}  // namespace knotwork
