// The step runner and the steps, each on the tutorial scene's real puzzle,
// camera and input, with a step list of the test's own.
#include <cmath>

#include "tutorial/camera_tutorials.h"
#include "tutorial/colorize_tutorials.h"
#include "tutorial/remove_tutorials.h"
#include "tutorial_fixture.h"

namespace knotwork::game::testing {
namespace {

class TutorialStepsTest : public TutorialTest {
 protected:
  // The tutorial scene with `make` building the manager's steps instead of
  // the scene's own.
  template <typename Make>
  void LoadWith(Make make, engine::Harness::Pointer pointer = engine::Harness::Pointer::Touch) {
    Load(pointer, [this, make](engine::Scene& s, TutorialScene& scene) {
      scene.manager->tutorials.clear();
      make(s, scene);
    });
  }
  template <typename T>
  T* AddStep(engine::Scene& s, TutorialScene& scene) {
    engine::SceneObject* o = s.CreateObject("Test Step", scene.canvas->Object());
    o->SetActive(false);
    T* step = o->AddComponent<T>();
    scene.manager->tutorials.push_back(step);
    return step;
  }
  // The step that colours 6-14-23 along the front face, wired to the scene.
  ColorizeKnotsTutorial* AddColourKnotsStep(engine::Scene& s, TutorialScene& scene) {
    auto* step = AddStep<ColorizeKnotsTutorial>(s, scene);
    step->knotIds = {6, 14, 23};
    step->touchImage = scene.touchImage;
    step->cam = scene.camera;
    step->canvas = scene.canvas;
    step->instantiator = scene.instantiator;
    step->inputcontroller = scene.input;
    step->speed = 300;
    return step;
  }
  // A camera step watching the turn around the puzzle, with a box that
  // holds the camera where the scene puts it, or one that does not.
  static void AroundBox(CameraTutorial* t, TutorialScene& scene, bool holdsCamera) {
    t->cam = scene.camera;
    t->instantiator = scene.instantiator;
    t->horizontal = true;
    t->xRange = holdsCamera ? Vector2(-100, 100) : Vector2(50, 60);
    t->zRange = Vector2(-100, 100);
  }
  void LookAtFront() {
    ts.camera->GetTransform().SetPosition(Vector3(0, 0, -27));
    ts.camera->GetTransform().LookAt(Vector3(0));
  }
  int Current() { return TutorialManager::manager ? TutorialManager::manager->currentTutorial : -99; }
};

TEST_F(TutorialStepsTest, ThreeStepsReportTheStartAndEachStepThenTheManagerGoes) {
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    for (int i = 0; i < 3; ++i) AroundBox(AddStep<CameraTutorial>(s, scene), scene, true);
  });
  // Each step's box already holds the camera: one step per frame.
  h->Step(3);
  EXPECT_EQ(Events(), (std::vector<std::string>{"TutorialStarted", "TutorialPartCompleted index=0",
                                                "TutorialPartCompleted index=1", "TutorialPartCompleted index=2"}));
  EXPECT_EQ(h->GetScene().FindObjectOfType<TutorialManager>(), nullptr);
  EXPECT_EQ(TutorialManager::manager, nullptr);
}

TEST_F(TutorialStepsTest, ACameraStepWhoseBoxHoldsTheCameraEndsInItsFirstFrame) {
  CameraTutorial* first = nullptr;
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    first = AddStep<CameraTutorial>(s, scene);
    AroundBox(first, scene, true);
    AroundBox(AddStep<CameraTutorial>(s, scene), scene, false);
  });
  // Load() ran the first frame.
  EXPECT_EQ(Events(), (std::vector<std::string>{"TutorialStarted", "TutorialPartCompleted index=0"}));
  EXPECT_FALSE(first->Object()->ActiveSelf());
  EXPECT_EQ(Current(), 1);
}

TEST_F(TutorialStepsTest, BothConditionsInOneFrameEndTheStepOnce) {
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    CameraTutorial* both = AddStep<CameraTutorial>(s, scene);
    AroundBox(both, scene, true);
    both->vertical = true;
    both->yRange = Vector2(-100, 100);
    // Would end at once too if it were ever started twice over.
    for (int i = 0; i < 2; ++i) AroundBox(AddStep<CameraTutorial>(s, scene), scene, false);
  });
  h->Step(3);
  EXPECT_EQ(Events(), (std::vector<std::string>{"TutorialStarted", "TutorialPartCompleted index=0"}));
  EXPECT_EQ(Current(), 1);
  EXPECT_TRUE(ts.manager->tutorials[1]->Object()->ActiveSelf());
}

TEST_F(TutorialStepsTest, AStepEndsAtMostOnceAndOnlyWhileItRuns) {
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    for (int i = 0; i < 3; ++i) AddStep<DisableCameraTutorial>(s, scene)->cameraController = scene.cameraController;
  });
  ASSERT_EQ(Current(), 0);
  Tutorial* first = ts.manager->tutorials[0];
  first->EndTutorial();
  first->EndTutorial();
  EXPECT_EQ(Current(), 1);
  // A step that is not running has nothing to end.
  ts.manager->tutorials[2]->EndTutorial();
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"TutorialStarted", "TutorialPartCompleted index=0"}));
}

TEST_F(TutorialStepsTest, AnEmptyManagerMadeOnDemandHasNoStepToEnd) {
  LoadWith([&](engine::Scene&, TutorialScene& scene) { scene.manager->tutorials.clear(); });
  // An empty list ends the manager in its first frame.
  EXPECT_EQ(TutorialManager::manager, nullptr);
  TutorialManager& fresh = TutorialManager::Manager(h->GetScene());
  EXPECT_EQ(&TutorialManager::Manager(h->GetScene()), &fresh);
  EXPECT_EQ(fresh.currentTutorial, -1);
  fresh.EndCurrentTutorial();
  EXPECT_EQ(fresh.currentTutorial, -1);
  EXPECT_EQ(Events(), std::vector<std::string>{"TutorialStarted"});
}

TEST_F(TutorialStepsTest, CameraStepsSwitchOnlyTheAxisTheyTeachAndLockEveryKnot) {
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    auto* tilt = AddStep<VerticalMoveTutorial>(s, scene);
    tilt->cam = scene.camera;
    tilt->instantiator = scene.instantiator;
  });
  EXPECT_TRUE(ts.cameraController->verticalAxis);
  EXPECT_FALSE(ts.cameraController->horizontalAxis);
  EXPECT_FALSE(ts.cameraController->allowZoom);
  for (engine::SceneObject* o : ts.instantiator->knots) EXPECT_TRUE(o->GetComponent<IKnot>()->Locked());
  // Tilting below the middle ends it and takes the axis away again.
  h->HoldKey(engine::Key::S, 40);
  EXPECT_LT(CameraAt().y, 0);
  EXPECT_FALSE(ts.cameraController->verticalAxis);
  EXPECT_EQ(Events().back(), "TutorialPartCompleted index=0");
}

TEST_F(TutorialStepsTest, TurningEndsStrictlyInsideTheFrontWindow) {
  struct Case {
    Vector3 at;
    bool ends;
  } cases[] = {
      {{3.9f, 0, -25}, true},  {{4, 0, -25}, false},   {{-3.9f, 0, -25}, true},
      {{-4, 0, -25}, false},   {{0, 0, -24}, false},   {{0, 3, -24.1f}, true},
  };
  for (const Case& c : cases) {
    HorizontalMoveToturial* turn = nullptr;
    LoadWith([&](engine::Scene& s, TutorialScene& scene) {
      turn = AddStep<HorizontalMoveToturial>(s, scene);
      turn->cameraController = scene.cameraController;
      AddStep<DisableCameraTutorial>(s, scene)->cameraController = scene.cameraController;
    });
    EXPECT_TRUE(ts.cameraController->horizontalAxis);
    ts.camera->GetTransform().SetPosition(c.at);
    h->Step();
    EXPECT_EQ(Current(), c.ends ? 1 : 0) << c.at.x << ", " << c.at.y << ", " << c.at.z;
    EXPECT_EQ(ts.cameraController->horizontalAxis, !c.ends);
  }
}

TEST_F(TutorialStepsTest, ZoomingEndsOnceTheViewIsWiderThanFiftyDegrees) {
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    auto* zoom = AddStep<ZoomTutorial>(s, scene);
    zoom->cam = scene.cameraController;
  });
  EXPECT_TRUE(ts.cameraController->allowZoom);
  ts.camera->fieldOfView = 50;
  h->Step();
  EXPECT_EQ(Current(), 0);
  h->Wheel(1);
  EXPECT_GT(ts.camera->fieldOfView, 50);
  EXPECT_FALSE(ts.cameraController->allowZoom);
  EXPECT_EQ(Events().back(), "TutorialPartCompleted index=0");
}

// The hint's anchored position lies on the segment from a to b (canvas
// units).
bool OnSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float t = glm::dot(p - a, ab) / glm::dot(ab, ab);
  return t >= -1e-4f && t <= 1 + 1e-4f && glm::length(a + ab * t - p) < 0.01f;
}

TEST_F(TutorialStepsTest, TheHintSlidesFromKnotToKnotAndStartsOver) {
  ColorizeKnotsTutorial* step = nullptr;
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    step = AddColourKnotsStep(s, scene);
  });
  LookAtFront();
  h->Step();
  ASSERT_TRUE(ts.touchImage->ActiveSelf());
  auto* rect = ts.touchImage->GetComponent<engine::RectTransform>();
  const Vector2 p[3] = {CanvasPointOf(step->Knots()[0], ts.camera, ts.canvas),
                        CanvasPointOf(step->Knots()[1], ts.camera, ts.canvas),
                        CanvasPointOf(step->Knots()[2], ts.camera, ts.canvas)};
  ASSERT_GT(glm::length(p[1] - p[0]), 100);
  // Walk frame by frame: which segment the picture is on, in order.
  std::vector<int> visited;
  for (int frame = 0; frame < 400 && visited.size() < 4; ++frame) {
    h->Step();
    const Vector2 at = rect->AnchoredPosition();
    int where = -1;
    if (glm::length(at - p[0]) < 0.01f && step->Index() == 0 && !visited.empty() && visited.back() == 1)
      where = 2;  // back at the first knot after the second segment
    else if (OnSegment(at, p[0], p[1]) && step->Index() == 0)
      where = 0;
    else if (OnSegment(at, p[1], p[2]) && step->Index() == 1)
      where = 1;
    ASSERT_NE(where, -1) << "frame " << frame << ": picture at " << at.x << ", " << at.y << " off the path";
    if (visited.empty() || visited.back() != where) visited.push_back(where == 2 ? 2 : where);
    if (where == 2) visited.push_back(0);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0}));
}

class DrawingStepTest : public TutorialStepsTest {
 protected:
  void LoadDrawing() {
    LoadWith([&](engine::Scene& s, TutorialScene& scene) {
      step = AddColourKnotsStep(s, scene);
      AroundBox(AddStep<CameraTutorial>(s, scene), scene, false);
    });
    LookAtFront();
    h->Step();
  }
  ColorizeKnotsTutorial* step = nullptr;
};

TEST_F(DrawingStepTest, IsNotCompleteWhileAKnotIsStillSelected) {
  LoadDrawing();
  h->Press(Screen(6));
  for (int id : {14, 23}) h->MoveTo(Screen(id));
  h->Step(5);
  EXPECT_EQ(LineOf(6), (std::vector<int>{6, 14, 23}));
  EXPECT_FALSE(step->IsComplete());
  EXPECT_EQ(Current(), 0);
  h->Release();
  h->Step();
  EXPECT_EQ(Current(), 1);
  EXPECT_FALSE(ts.touchImage->ActiveSelf());
}

TEST_F(DrawingStepTest, LockedKnotsCannotBeUsed) {
  LoadDrawing();
  // Another colour's end knot: locked, so no line starts there.
  const int otherEnd = 0;
  ASSERT_NE(K(otherEnd)->Color(), K(6)->Color());
  Stroke({otherEnd, 3});
  EXPECT_TRUE(LineOf(otherEnd).empty());
  EXPECT_EQ(K(3)->Color(), 0);
  // Past the knots of the step: the line stops at the last unlocked one.
  Stroke({6, 14, 23, 20});
  EXPECT_EQ(LineOf(6), (std::vector<int>{6, 14, 23}));
  EXPECT_EQ(K(20)->Color(), 0);
}

TEST_F(TutorialStepsTest, CuttingBackLeavesOnlyTheCutKnotAndTheRestOfTheLineToTouch) {
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    // The line to cut is drawn in the step before.
    auto* line = AddStep<ColorizeLineTutorial>(s, scene);
    line->color = 1;
    line->touchImage = scene.touchImage;
    line->cam = scene.camera;
    line->canvas = scene.canvas;
    line->instantiator = scene.instantiator;
    line->inputController = scene.input;
    line->speed = 300;
    auto* cut = AddStep<TouchToRemoveKnotsFromLineTutorial>(s, scene);
    cut->touchImage = scene.touchImage;
    cut->instantiator = scene.instantiator;
    cut->cam = scene.camera;
    cut->canvas = scene.canvas;
    cut->color = 1;
    cut->knotId = 14;
  });
  LookAtFront();
  h->Step();
  Stroke({6, 14, 23, 20, 17});
  ASSERT_EQ(LineOf(6), (std::vector<int>{6, 14, 23, 20, 17}));
  ASSERT_EQ(Current(), 1);
  EXPECT_TRUE(K(6)->Locked());
  for (int id : {14, 23, 20, 17}) EXPECT_FALSE(K(id)->Locked()) << id;
  const Vector2 hand = ts.touchImage->GetComponent<engine::RectTransform>()->AnchoredPosition();
  EXPECT_LT(glm::length(hand - CanvasPointOf(ts.instantiator->knots[14], ts.camera, ts.canvas)), 0.01f);
  // The first knot is locked: touching it neither cuts nor ends the step.
  TapKnot(6);
  h->Step();
  EXPECT_EQ(LineOf(6), (std::vector<int>{6, 14, 23, 20, 17}));
  // Touching further on cuts there, which is not what the step asks.
  TapKnot(20);
  h->Step();
  EXPECT_EQ(LineOf(6), (std::vector<int>{6, 14, 23, 20}));
  EXPECT_EQ(Current(), 1);
  TapKnot(14);
  h->Step();
  EXPECT_EQ(LineOf(6), (std::vector<int>{6, 14}));
  EXPECT_EQ(Events().back(), "TutorialPartCompleted index=1");
}

TEST_F(TutorialStepsTest, RemovingTheLineEndsWhenItsEndsAreApart) {
  LoadWith([&](engine::Scene& s, TutorialScene& scene) {
    auto* line = AddStep<ColorizeLineTutorial>(s, scene);
    line->color = 1;
    line->cam = scene.camera;
    line->canvas = scene.canvas;
    line->instantiator = scene.instantiator;
    line->inputController = scene.input;
    auto* remove = AddStep<TouchToRemoveLineTutorial>(s, scene);
    remove->touchImage = scene.touchImage;
    remove->instantiator = scene.instantiator;
    remove->cam = scene.camera;
    remove->canvas = scene.canvas;
    remove->color = 1;
  });
  LookAtFront();
  h->Step();
  Stroke({17, 20, 23, 14, 6});
  ASSERT_EQ(Current(), 1);
  // Knots of other colours stay out of reach.
  TapKnot(0);
  h->Step();
  EXPECT_EQ(Current(), 1);
  TapKnot(17);
  h->Step();
  EXPECT_TRUE(LineOf(6).empty());
  EXPECT_EQ(Events().back(), "TutorialPartCompleted index=1");
}

}  // namespace
}  // namespace knotwork::game::testing
