#pragma once
// The orbiting camera: the puzzle sits at the world origin and the camera
// turns around it by keys (A/D about up, W/S tilting, Q/E rolling about the
// controller's forward) and one-finger drags, and zooms by wheel and pinch.
// It leaves the view alone while the player draws a line and, when asked,
// while a pointer rests on a puzzle object. Angles are degrees.
#include "engine/component.h"

namespace knotwork {

namespace engine {
class Camera;
}
class InputController2;

class CamerController : public engine::ComponentOf<CamerController> {
 public:
  // How far zooming may go: the view never closes to nothing or opens past
  // a half turn.
  static constexpr float kMinFieldOfView = 1.0f;
  static constexpr float kMaxFieldOfView = 179.0f;
  static constexpr float kMinOrthographicSize = 0.01f;

  engine::Camera* camera = nullptr;
  // Degrees per second, before the speed factor.
  float maxSpeedKeys = 0;
  // Degrees per pixel of finger movement, before the speed factor.
  float speedModifierTouch = 0;
  // May be left empty: then rotation is never blocked by drawing.
  InputController2* inputController = nullptr;
  bool limitCamera = false;
  float maxDegreesTop = 0;
  float maxDegreesBottom = 0;
  bool allowZoom = false;
  bool horizontalAxis = false;
  bool verticalAxis = false;
  bool lockOnObjects = false;

  // Tilts about the controller's right, landing on a limit when it would
  // pass it.
  void RotateX(float degrees);
  // Perspective <-> orthographic, keeping the apparent size at the origin.
  void ChangeProjection();
  // Zooms in proportion to a new scale value (the first call only records).
  void Scale(float scale);
  void UpdateSpeedModifier(float modifier) { speedModifier = modifier; }

  float SpeedModifier() const { return speedModifier; }
  float CurrentScale() const { return currentScale; }
  // The camera's pitch in (-180, 180].
  float Pitch() const;

 protected:
  void OnStart() override;
  void EachFrame() override;

 private:
  void Orbit(Vector3 axis, float degrees);
  float speedModifier = 0;
  float currentScale = 0;
};

}  // namespace knotwork
