#pragma once
// The steps that teach taking a line back: touching a knot of a drawn line
// cuts it back to that knot; touching an end knot removes the whole line.
// The picture (a hand) is put on the knot to touch once, when the step
// starts: the camera stands still while these steps run.
#include "tutorial/tutorial.h"

namespace knotwork {

namespace engine {
class Camera;
class Canvas;
class SceneObject;
}  // namespace engine
class IKnot;
class KnotListInstantiator;

// Ends when the line through knot `knotId` ends at that knot. Only that knot
// and the ones after it on its line stay unlocked, so the line can only be
// cut there or further on.
class TouchToRemoveKnotsFromLineTutorial
    : public engine::ComponentOf<TouchToRemoveKnotsFromLineTutorial, Tutorial> {
 public:
  engine::SceneObject* touchImage = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  engine::Camera* cam = nullptr;
  engine::Canvas* canvas = nullptr;
  int color = 0;
  int knotId = 0;

  void StartTutorial() override;
  void CleanUp() override;
  IKnot* Start() const { return start; }

 protected:
  void EachFrame() override;

 private:
  IKnot* start = nullptr;
};

// Ends when the two end knots of colour `color` are no longer on one line.
class TouchToRemoveLineTutorial : public engine::ComponentOf<TouchToRemoveLineTutorial, Tutorial> {
 public:
  engine::SceneObject* touchImage = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  engine::Camera* cam = nullptr;
  engine::Canvas* canvas = nullptr;
  int color = 0;

  void StartTutorial() override;
  void CleanUp() override;
  IKnot* Start() const { return start; }
  IKnot* EndKnot() const { return end; }

 protected:
  void EachFrame() override;

 private:
  IKnot* start = nullptr;
  IKnot* end = nullptr;
};

// Switches to the scene with build index `sceneIndex` as it starts; it never
// ends (the switch takes the tutorial away).
class LoadMainScene : public engine::ComponentOf<LoadMainScene, Tutorial> {
 public:
  int sceneIndex = 0;

  void StartTutorial() override;
  void CleanUp() override {}
};

}  // namespace knotwork
