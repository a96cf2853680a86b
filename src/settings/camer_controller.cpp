#include "settings/camer_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "play/input_controller2.h"
#include "settings/preference_keys.h"

namespace knotwork {

void CamerController::OnStart() {
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  // Clamped: a stored speed of NaN, 0 or 1e30 would freeze or spin the view.
  speedModifier = prefs.HasKey(prefs::kSpeed)
                      ? prefs::Clamped(prefs.GetFloat(prefs::kSpeed), prefs::kSpeedRange, prefs::kDefaultSpeed)
                      : prefs::kDefaultSpeed;
}

void CamerController::Orbit(Vector3 axis, float degrees) {
  if (!camera || degrees == 0) return;
  camera->GetTransform().RotateAround(Vector3(0), axis, degrees);
}

float CamerController::Pitch() const {
  if (!camera) return 0;
  float x = camera->GetTransform().EulerAngles().x;
  if (x > 180) x -= 360;
  return x;
}

void CamerController::EachFrame() {
  if (!camera) return;
  const engine::InputSnapshot& in = Input();
  const float dt = DeltaTime();

  bool h = false;
  if (lockOnObjects) {
    if (in.MouseWentDown(0)) {
      h = GetScene().Raycast(camera->ScreenPointToRay(in.mousePosition)).has_value();
    } else if (in.TouchCount() == 1) {
      const Vector2 p = in.GetTouch(0).position;
      h = GetScene().Raycast(camera->ScreenPointToRay(Vector3(p, 0))).has_value();
    }
  }

  const bool rotate = !inputController || (!inputController->Selected() && !h);
  if (rotate) {
    const float k = maxSpeedKeys * speedModifier * dt;
    const Vector3 up(0, 1, 0);
    if (horizontalAxis) {
      if (in.KeyHeld(engine::Key::A)) Orbit(up, k);
      if (in.KeyHeld(engine::Key::D)) Orbit(up, -k);
    }
    if (verticalAxis) {
      if (in.KeyHeld(engine::Key::W)) RotateX(k);
      if (in.KeyHeld(engine::Key::S)) RotateX(-k);
    }
    if (in.KeyHeld(engine::Key::Q)) Orbit(GetTransform().Forward(), k);
    if (in.KeyHeld(engine::Key::E)) Orbit(GetTransform().Forward(), -k);
    if (in.TouchCount() == 1) {
      const Vector2 d = in.GetTouch(0).deltaPosition;
      if (horizontalAxis) Orbit(up, speedModifier * (d.x * speedModifierTouch));
      if (verticalAxis) RotateX(-(d.y * speedModifierTouch * speedModifier));
    }
  }

  if (allowZoom) {
    const float w = in.wheel.y;
    if (w != 0) {
      if (camera->orthographic)
        camera->orthographicSize += w;
      else
        camera->fieldOfView += 3 * w;
    }
    if (in.TouchCount() == 2) {
      const engine::Touch& a = in.GetTouch(0);
      const engine::Touch& b = in.GetTouch(1);
      const float p = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
      const float c = glm::length(a.position - b.position);
      if (camera->orthographic)
        camera->orthographicSize += (p - c) * 0.03f;
      else
        camera->fieldOfView += (p - c) * 0.1f;
    }
    // A hard pinch or a long scroll would otherwise push the view through
    // zero and turn the picture upside down (or past 180 degrees, where the
    // projection breaks down); stop at the last sensible view instead.
    camera->fieldOfView = std::clamp(camera->fieldOfView, kMinFieldOfView, kMaxFieldOfView);
    camera->orthographicSize = std::max(camera->orthographicSize, kMinOrthographicSize);
  }
}

void CamerController::RotateX(float degrees) {
  if (!camera) return;
  float a = std::fmod(degrees, 360.0f);
  if (a > 180) a -= 360;
  const float x = camera->GetTransform().EulerAngles().x;
  float t = std::fmod(a + x, 360.0f);
  if (t > 180) t -= 360;
  if (limitCamera) {
    if (t > maxDegreesTop)
      a = maxDegreesTop - x;
    else if (t < maxDegreesBottom)
      a = maxDegreesBottom - x;
  }
  Orbit(GetTransform().Right(), a);
}

void CamerController::ChangeProjection() {
  if (!camera) return;
  const float r = glm::length(camera->GetTransform().Position());
  if (camera->orthographic) {
    camera->orthographic = false;
    camera->fieldOfView = 2 * std::atan2(camera->orthographicSize, r) * 57.29578f;
  } else {
    camera->orthographic = true;
    camera->orthographicSize = std::tan(camera->fieldOfView * 0.017453292f * 0.5f) * r;
  }
}

void CamerController::Scale(float scale) {
  if (camera && currentScale != 0) {
    if (camera->orthographic)
      camera->orthographicSize *= scale / currentScale;
    else
      camera->fieldOfView *= scale / currentScale;
  }
  currentScale = scale;
}

}  // namespace knotwork
