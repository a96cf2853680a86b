#include "settings/camer_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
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

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// How much of the narrower side of the screen the puzzle covers at the
// widest zoom, and its largest knot at the narrowest.
constexpr float kWidestCover = 0.5f;
constexpr float kNarrowestKnotCover = 0.35f;
}  // namespace

bool CamerController::Measure(PuzzleSize& out) const {
  if (!instantiator) return false;
  out = {};
  bool any = false;
  for (const engine::SceneObject* k : instantiator->knots) {
    if (!k) continue;
    any = true;
    out.radius = std::max(out.radius, glm::length(k->transform.Position()));
    const Vector3 s = k->transform.LossyScale();
    out.knotRadius = std::max(out.knotRadius, 0.5f * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}));
  }
  return any;
}

float CamerController::FitDistance(float radius, float fieldOfView, float aspect) {
  const float halfV = fieldOfView * 0.5f * kDegToRad;
  const float halfH = std::atan(std::tan(halfV) * aspect);
  return std::max(1.0f, radius) * 1.15f / std::sin(std::min(halfV, halfH)) + 1.0f;
}

CamerController::ZoomRange CamerController::Range() const {
  ZoomRange r = camera && camera->orthographic ? ZoomRange{kMinOrthographicSize, std::numeric_limits<float>::max()}
                                               : ZoomRange{kMinFieldOfView, kMaxFieldOfView};
  PuzzleSize p;
  if (!camera || !Measure(p)) return r;
  // Everything below is in the narrower side's terms: tan of its half angle
  // (perspective) or its half extent in world units (orthographic).
  const float aspect = camera->Aspect();
  const float narrower = aspect > 0 ? std::min(1.0f, aspect) : 1.0f;
  const float outer = p.radius + p.knotRadius;
  if (camera->orthographic) {
    const float narrowest = p.knotRadius / kNarrowestKnotCover / narrower;
    const float widest = outer / kWidestCover / narrower;
    r.narrowest = std::max(r.narrowest, narrowest);
    r.widest = std::max(r.narrowest, widest);
    return r;
  }
  const float d = glm::length(camera->GetTransform().Position());
  auto fov = [&](float tanHalfNarrower) {
    return 2 * std::atan(tanHalfNarrower / narrower) * kRadToDeg;
  };
  // The nearest a knot can come to the camera; a camera inside the puzzle's
  // ball has no sensible bound.
  const float nearest = d - p.radius;
  if (nearest > p.knotRadius && p.knotRadius > 0)
    r.narrowest = std::max(r.narrowest, fov(p.knotRadius / nearest / kNarrowestKnotCover));
  if (d > outer * 1.001f) {
    // The ball's outline seen from d, as a half angle's tangent.
    const float outline = outer / std::sqrt(d * d - outer * outer);
    r.widest = std::min(r.widest, fov(outline / kWidestCover));
  }
  r.widest = std::max(r.widest, r.narrowest);
  return r;
}

bool CamerController::Refit() {
  PuzzleSize p;
  if (!camera || !Measure(p)) return false;
  const float aspect = camera->Aspect() > 0 ? camera->Aspect() : 1.0f;
  engine::Transform& t = camera->GetTransform();
  const float d = FitDistance(p.radius, camera->orthographic ? 60.0f : camera->fieldOfView, aspect);
  const Vector3 at = t.Position();
  const Vector3 dir = glm::length(at) > 1e-6f ? glm::normalize(at) : -t.Forward();
  t.SetPosition(dir * d);
  camera->farClipPlane = std::max(camera->farClipPlane, d * 4);
  if (camera->orthographic)
    camera->orthographicSize = (std::max(1.0f, p.radius) * 1.15f + p.knotRadius) / std::min(1.0f, aspect);
  return true;
}

void CamerController::Turn(Vector2 points) {
  const Vector3 up(0, 1, 0);
  if (horizontalAxis) Orbit(up, speedModifier * (points.x * speedModifierTouch));
  if (verticalAxis) RotateX(-(points.y * speedModifierTouch * speedModifier));
}

void CamerController::EachFrame() {
  if (!camera) return;
  const engine::InputSnapshot& in = Input();
  const float dt = DeltaTime();
  // Screen pixels per point: drags and pinches count in points.
  const float ratio = GetEngine().PixelRatio();

  // A new screen size or orientation: the same view of the whole puzzle,
  // from the same direction. Waits for a puzzle when none is there yet.
  const Vector2Int screen = GetEngine().ScreenSize();
  if (screen != lastScreen_) {
    if (lastScreen_ != Vector2Int(0, 0)) refitPending_ = true;
    lastScreen_ = screen;
  }
  if (refitPending_ && Refit()) refitPending_ = false;

  bool h = false;
  if (lockOnObjects) {
    if (in.MouseWentDown(0)) {
      h = GetScene().Raycast(camera->ScreenPointToRay(in.mousePosition)).has_value();
    } else if (in.TouchCount() == 1) {
      const Vector2 p = in.GetTouch(0).position;
      h = GetScene().Raycast(camera->ScreenPointToRay(Vector3(p, 0))).has_value();
    }
  }

  // The mouse turns the view as one finger does: from a press that did not
  // start a line (the input controller has run this frame already) and,
  // with the lock on objects, not on a puzzle object, until the release.
  // The movement that comes with the release counts too: on a slow frame
  // the whole drag may arrive with it.
  const bool drawing = inputController && inputController->Selected();
  Vector2 mouseMove(0);
  const Vector2 mouse(in.mousePosition);
  if (in.MouseWentDown(0)) {
    mouseTurning_ = !h && !drawing;
  } else if (mouseTurning_ && (in.MouseHeld(0) || in.MouseWentUp(0))) {
    mouseMove = mouse - lastMouse_;
  }
  if (!in.MouseHeld(0)) mouseTurning_ = false;
  lastMouse_ = mouse;
  // A finger that started a line never turns the view, not even with the
  // movement of the frame it lifts in (the line has let go by then).
  if (in.TouchCount() == 1 && in.GetTouch(0).phase == engine::TouchPhase::Began) fingerDrew_ = drawing;
  if (in.TouchCount() == 0) fingerDrew_ = false;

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
    if (in.TouchCount() == 1 && !fingerDrew_) Turn(in.GetTouch(0).deltaPosition / ratio);
    if (mouseMove != Vector2(0)) Turn(mouseMove / ratio);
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
      const float p = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition)) / ratio;
      const float c = glm::length(a.position - b.position) / ratio;
      if (camera->orthographic)
        camera->orthographicSize += (p - c) * 0.03f;
      else
        camera->fieldOfView += (p - c) * 0.1f;
    }
    // A hard pinch or a long scroll would otherwise push the view through
    // zero and turn the picture upside down (or past 180 degrees, where the
    // projection breaks down), or lose the puzzle: grown past the screen
    // until only the gaps between knots show, or shrunk to a dot. Stop at
    // the last view that still shows it.
    const ZoomRange r = Range();
    if (camera->orthographic)
      camera->orthographicSize = std::clamp(camera->orthographicSize, r.narrowest, r.widest);
    else
      camera->fieldOfView = std::clamp(camera->fieldOfView, r.narrowest, r.widest);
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
