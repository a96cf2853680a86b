#pragma once
// The orbiting camera: the puzzle sits at the world origin and the camera
// turns around it by keys (A/D about up, W/S tilting, Q/E rolling about the
// controller's forward), one-finger drags and mouse drags, and zooms by
// wheel and pinch. It leaves the view alone while the player draws a line
// and, when asked, while a pointer rests on a puzzle object. Angles are
// degrees.
//
// Gestures are measured in points (window points, CSS pixels), not screen
// pixels, so a drag or a pinch does the same on a plain screen and on a
// phone's three-pixels-per-point one. When it knows the puzzle (the
// instantiator), zoom stays where the puzzle is still on screen, and a new
// screen size or orientation moves the camera along its direction until the
// whole puzzle fits again.
#include "core/vector.h"
#include "engine/component.h"

namespace knotwork {

namespace engine {
class Camera;
}
class InputController2;
class KnotListInstantiator;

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
  // Degrees per point of finger or mouse movement, before the speed factor.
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
  // The puzzle on display; may be left empty (then only the limits above
  // bound the zoom and a resize leaves the camera where it is).
  KnotListInstantiator* instantiator = nullptr;

  // The zoom the puzzle allows as it stands, in field-of-view degrees for a
  // perspective camera and in orthographic size otherwise: at the widest
  // the whole puzzle covers half the narrower side of the screen, at the
  // narrowest its largest knot about a third of it (never half). Without a
  // puzzle, the limits above.
  struct ZoomRange {
    float narrowest, widest;
  };
  ZoomRange Range() const;

  // How far from the origin a camera with this vertical field of view
  // (degrees) and aspect sees a ball of `radius` about the origin whole,
  // with a margin: the play scene's opening view.
  static float FitDistance(float radius, float fieldOfView, float aspect);
  // Moves the camera along its direction to that distance for the puzzle as
  // it stands (an orthographic camera gets the matching size instead).
  // False when there is no puzzle yet to fit.
  bool Refit();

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
  void Turn(Vector2 points);
  struct PuzzleSize {
    float radius = 0;      // the farthest knot centre from the origin
    float knotRadius = 0;  // the largest knot as drawn
  };
  bool Measure(PuzzleSize& out) const;
  float speedModifier = 0;
  float currentScale = 0;
  // A mouse drag that began on empty space turns the view.
  bool mouseTurning_ = false;
  bool fingerDrew_ = false;
  Vector2 lastMouse_{0};
  Vector2Int lastScreen_{0, 0};
  bool refitPending_ = false;
};

}  // namespace knotwork
