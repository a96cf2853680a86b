#pragma once
// The steps that teach moving the view: each enables only the camera
// movement it teaches and ends once the camera has been moved where the
// step wants it. Ranges are (lower, upper) pairs, both bounds excluded.
#include "core/vector.h"
#include "tutorial/tutorial.h"

namespace knotwork {

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine
class CamerController;
class KnotListInstantiator;

// Locks every knot of the puzzle (so a drag turns the view instead of
// drawing).
void LockAllKnots(KnotListInstantiator* instantiator);

// Turning and/or tilting until the camera enters a box: ends when (vertical
// and yRange.x < y < yRange.y) or (horizontal and xRange.x < x < xRange.y
// and zRange.x < z < zRange.y).
class CameraTutorial : public engine::ComponentOf<CameraTutorial, Tutorial> {
 public:
  bool horizontal = false;
  bool vertical = false;
  engine::SceneObject* image = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  engine::Camera* cam = nullptr;
  Vector2 xRange{0};
  Vector2 zRange{0};
  Vector2 yRange{0};

  void StartTutorial() override;
  void CleanUp() override;

 protected:
  void EachFrame() override;

 private:
  CamerController* Controller() const;
};

// Tilting until the camera is below the puzzle's middle (y < 0).
class VerticalMoveTutorial : public engine::ComponentOf<VerticalMoveTutorial, Tutorial> {
 public:
  engine::SceneObject* image = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  engine::Camera* cam = nullptr;

  void StartTutorial() override;
  void CleanUp() override;

 protected:
  void EachFrame() override;

 private:
  CamerController* Controller() const;
};

// Turning until the controller faces the puzzle's front from far enough:
// abs(x) < 4 and z < -24. It leaves the knots' locks as they are.
class HorizontalMoveToturial : public engine::ComponentOf<HorizontalMoveToturial, Tutorial> {
 public:
  CamerController* cameraController = nullptr;
  engine::SceneObject* image = nullptr;

  void StartTutorial() override;
  void CleanUp() override;

 protected:
  void EachFrame() override;
};

// Zooming until the view is wider than 50 degrees.
class ZoomTutorial : public engine::ComponentOf<ZoomTutorial, Tutorial> {
 public:
  engine::SceneObject* image1 = nullptr;
  engine::SceneObject* image2 = nullptr;
  CamerController* cam = nullptr;

  void StartTutorial() override;
  void CleanUp() override;

 protected:
  void EachFrame() override;
};

// Does nothing and never ends by itself: a step that only another
// component's EndTutorial call moves past.
class DisableCameraTutorial : public engine::ComponentOf<DisableCameraTutorial, Tutorial> {
 public:
  CamerController* cameraController = nullptr;

  void StartTutorial() override {}
  void CleanUp() override {}
};

}  // namespace knotwork
