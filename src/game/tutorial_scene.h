#pragma once
// The tutorial scene as a designer would lay it out: the first puzzle a new
// player meets (a small cube shipped as assets/levels/Tutorial.bytes), the
// orbiting camera set up far and narrow enough that the steps' camera goals
// are one ordinary swipe, tilt or pinch away, and the steps in teaching
// order: turn, tilt, zoom, colour a few knots, draw a whole line, cut it
// back, draw it again, remove it, then on to the main menu. Every step shows
// a drawn picture and one short line of text; "Skip" leads to the menu from
// any step.
#include <string>
#include <vector>

#include "model/knot_list.h"

namespace knotwork {

namespace engine {
class Button;
class Camera;
class Canvas;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

class CamerController;
class InputController2;
class KnotListInstantiator;
class Tutorial;
class TutorialManager;

namespace game {

constexpr int kTutorialSceneBuildIndex = 3;
// Where the tutorial (and its "Skip") leads: the main menu.
constexpr int kTutorialNextSceneBuildIndex = 2;
// The puzzle, by its name in the assets folder.
inline constexpr const char* kTutorialLevelAsset = "levels/Tutorial.bytes";

// What the drawing steps ask for, fitted to the shipped puzzle: the first
// knots of `lineColor`'s solution line to colour (from its start end), the
// knot to cut the drawn line back at.
struct TutorialPlan {
  std::vector<int> firstKnots{6, 14, 23};
  int lineColor = 1;
  int cutAt = 14;
};
const TutorialPlan& ShippedTutorialPlan();

// What in `plan` does not fit `puzzle` (empty when everything does): knot
// ids outside the puzzle, a colour without a line from end to end, first
// knots that do not start that line, a cut that is not inside it.
std::vector<std::string> TutorialPlanProblems(const KnotLIst& puzzle, const TutorialPlan& plan);

// The key parts, for tests.
struct TutorialScene {
  engine::Camera* camera = nullptr;
  CamerController* cameraController = nullptr;
  KnotListInstantiator* instantiator = nullptr;
  InputController2* input = nullptr;
  engine::Canvas* canvas = nullptr;
  TutorialManager* manager = nullptr;
  std::vector<Tutorial*> steps;
  // The one line of text of each step, in step order (empty for the last).
  std::vector<engine::Text*> texts;
  // The hand that slides along the knots to draw.
  engine::SceneObject* touchImage = nullptr;
  engine::Button* skip = nullptr;
  // False when the puzzle could not be read: then the scene goes straight on
  // to the menu.
  bool puzzleLoaded = false;
};

void SetUpTutorialScene(engine::Scene& scene, TutorialScene* out = nullptr);
// The parts of the tutorial scene set up last through the registration.
TutorialScene& CurrentTutorialScene();

}  // namespace game
}  // namespace knotwork
