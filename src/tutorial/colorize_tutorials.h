#pragma once
// The drawing steps. Each locks every knot but the ones the player should
// draw through, and slides its picture (a hand) from knot to knot along
// them at `speed` canvas units per second, starting over at the first knot;
// the points follow the camera. A step is complete once the player has let
// go and all its knots lie on one line.
//
// The picture's anchored position is the knot's viewport point times the
// canvas size, so it should be anchored at the canvas's bottom left.
#include <vector>

#include "core/vector.h"
#include "tutorial/tutorial.h"

namespace knotwork {

namespace engine {
class Camera;
class Canvas;
class SceneObject;
}  // namespace engine
class InputController2;
class KnotListInstantiator;

// Where a knot object shows on the canvas: its viewport point through `cam`
// times the canvas size (zero when anything is missing).
Vector2 CanvasPointOf(const engine::SceneObject* knot, const engine::Camera* cam, const engine::Canvas* canvas);
// Puts the picture's anchored position there.
void PlaceAt(engine::SceneObject* picture, Vector2 point);

// The shared part of both drawing steps: the knots, the hint and the test.
class ColorizeTutorialBase : public Tutorial {
 public:
  ColorizeTutorialBase() = default;
  ColorizeTutorialBase(const ColorizeTutorialBase&) = default;

  engine::SceneObject* touchImage = nullptr;
  engine::Camera* cam = nullptr;
  engine::Canvas* canvas = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  float speed = 0;

  void CleanUp() override;

  // The knots to draw through, in order (set on start).
  const std::vector<engine::SceneObject*>& Knots() const { return knots; }
  int Index() const { return index; }
  float Time() const { return time; }
  bool Started() const { return started; }
  // No knot selected, the first knot on a line and every knot on that line.
  bool IsComplete() const;

 protected:
  void Begin(std::vector<engine::SceneObject*> path);
  void EachFrame() override;
  virtual InputController2* Input2() const = 0;

  std::vector<engine::SceneObject*> knots;
  bool started = false;
  float time = 0;
  int index = 0;
};

// Draw through the knots with the ids `knotIds`, in that order.
class ColorizeKnotsTutorial : public engine::ComponentOf<ColorizeKnotsTutorial, ColorizeTutorialBase> {
 public:
  std::vector<int> knotIds;
  InputController2* inputcontroller = nullptr;

  void StartTutorial() override;

 protected:
  InputController2* Input2() const override { return inputcontroller; }
};

// Draw colour `color`'s whole line, as the puzzle's solution runs it.
class ColorizeLineTutorial : public engine::ComponentOf<ColorizeLineTutorial, ColorizeTutorialBase> {
 public:
  int color = 0;
  InputController2* inputController = nullptr;

  void StartTutorial() override;

 protected:
  InputController2* Input2() const override { return inputController; }
};

}  // namespace knotwork
