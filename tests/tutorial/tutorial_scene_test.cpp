// The tutorial scene as a new player meets it: the shipped puzzle fits the
// steps, the whole tutorial is done by input alone and ends in the menu,
// "Skip" leaves at any step, and a missing puzzle does not trap anyone.
#include <cmath>
#include <filesystem>

#include "core/log.h"
#include "model/knot_list_save_system.h"
#include "settings/preference_keys.h"
#include "tutorial/camera_tutorials.h"
#include "tutorial_fixture.h"

namespace knotwork::game::testing {
namespace {

KnotLIst ShippedPuzzle() {
  return ReadLevelFile(std::string(KNOTWORK_SOURCE_DIR) + "/assets/" + kTutorialLevelAsset);
}

TEST(TutorialPlan, FitsTheShippedPuzzle) {
  const std::vector<std::string> problems = TutorialPlanProblems(ShippedPuzzle(), ShippedTutorialPlan());
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST(TutorialPlan, NamesWhatDoesNotFit) {
  const KnotLIst puzzle = ShippedPuzzle();
  struct Case {
    const char* what;
    TutorialPlan plan;
    const char* expected;
  };
  const TutorialPlan good = ShippedTutorialPlan();
  std::vector<Case> cases;
  {
    TutorialPlan p = good;
    p.firstKnots.push_back(static_cast<int>(puzzle.knots.size()));
    cases.push_back({"a knot past the last", p, "is not in the puzzle"});
  }
  {
    TutorialPlan p = good;
    p.cutAt = -1;
    cases.push_back({"a negative knot", p, "to cut at is not in the puzzle"});
  }
  {
    TutorialPlan p = good;
    p.lineColor = puzzle.colors.empty() ? 1 : *std::max_element(puzzle.colors.begin(), puzzle.colors.end()) + 1;
    cases.push_back({"a colour with no line", p, "has no line"});
  }
  {
    TutorialPlan p = good;
    std::swap(p.firstKnots[0], p.firstKnots[1]);
    cases.push_back({"knots out of the line's order", p, "do not start colour"});
  }
  {
    TutorialPlan p = good;
    p.cutAt = p.firstKnots[0];
    cases.push_back({"a cut at the line's end", p, "is not inside colour"});
  }
  for (const Case& c : cases) {
    const std::vector<std::string> problems = TutorialPlanProblems(puzzle, c.plan);
    ASSERT_FALSE(problems.empty()) << c.what;
    bool named = false;
    for (const std::string& p : problems) named = named || p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(named) << c.what << ": " << problems.front();
  }
}

class TutorialSceneTest : public TutorialTest {
 protected:
  int Step() { return ts.manager->currentTutorial; }

  // What a player does for each step, by touch.
  void TurnByTouch() { Swipe({300, 0}); }
  void TiltByTouch() { Swipe({0, 150}); }
  void ZoomByTouch() { h->Pinch({540, 960}, 700, 300, 12); }
};

TEST_F(TutorialSceneTest, PlayedByTouchFromTheFirstStepToTheMenu) {
  Load(engine::Harness::Pointer::Touch);
  ASSERT_TRUE(ts.puzzleLoaded);
  const TutorialPlan& plan = ShippedTutorialPlan();
  EXPECT_EQ(Events(), std::vector<std::string>{"TutorialStarted"});

  // Nothing can be drawn while the view is taught: a press on an end knot
  // selects nothing.
  ASSERT_EQ(Step(), 0);
  h->Press(Screen(plan.firstKnots[0]));
  EXPECT_FALSE(ts.input->Selected());
  EXPECT_TRUE(LineOf(plan.firstKnots[0]).empty());
  h->Release();

  TurnByTouch();
  ASSERT_EQ(Step(), 1) << "camera at " << CameraAt().x << ", " << CameraAt().z;
  TiltByTouch();
  ASSERT_EQ(Step(), 2) << "camera at height " << CameraAt().y;
  ZoomByTouch();
  ASSERT_EQ(Step(), 3) << "field of view " << ts.camera->fieldOfView;

  Stroke(plan.firstKnots);
  ASSERT_EQ(Step(), 4);
  EXPECT_EQ(LineOf(plan.firstKnots[0]), plan.firstKnots);

  // On from where the first stroke stopped, to the other end.
  const std::vector<int> whole = {6, 14, 23, 20, 17};
  Stroke({23, 20, 17});
  ASSERT_EQ(Step(), 5);
  EXPECT_EQ(LineOf(6), whole);

  TapKnot(plan.cutAt);
  h->Step();
  ASSERT_EQ(Step(), 6);
  EXPECT_EQ(LineOf(6), (std::vector<int>{6, 14}));

  Stroke({14, 23, 20, 17});
  ASSERT_EQ(Step(), 7);
  EXPECT_EQ(LineOf(6), whole);

  TapKnot(6);
  h->Step();
  EXPECT_EQ(SceneIndex(), kTutorialNextSceneBuildIndex);
  EXPECT_EQ(Events(), (std::vector<std::string>{"TutorialStarted", "TutorialPartCompleted index=0",
                                                "TutorialPartCompleted index=1", "TutorialPartCompleted index=2",
                                                "TutorialPartCompleted index=3", "TutorialPartCompleted index=4",
                                                "TutorialPartCompleted index=5", "TutorialPartCompleted index=6",
                                                "TutorialPartCompleted index=7"}));
  // A fresh profile has not answered the play statistics question yet:
  // the events wait for it instead of being written or lost.
  EXPECT_EQ(AnalyticsManager::names.size(), 9u);
}

TEST_F(TutorialSceneTest, PlayedWithMouseKeysAndWheel) {
  // This player has allowed play statistics on an earlier start: the scene's
  // own analytics start-up passes the events on.
  Load(engine::Harness::Pointer::Mouse, [](engine::Scene& s, TutorialScene&) {
    s.GetEngine().Preferences().SetInt(prefs::kAnalyticsConsent, 1);
  });
  const CamerController& cc = *ts.cameraController;
  const int perDegree = int(std::ceil(1 / (cc.maxSpeedKeys * cc.SpeedModifier() * h->dt)));
  h->HoldKey(engine::Key::A, 36 * perDegree);
  ASSERT_EQ(Step(), 1) << "camera at " << CameraAt().x << ", " << CameraAt().z;
  h->HoldKey(engine::Key::S, 40 * perDegree);
  ASSERT_EQ(Step(), 2) << "camera at height " << CameraAt().y;
  for (int notch = 0; notch < 6 && Step() == 2; ++notch) h->Wheel(1);
  ASSERT_EQ(Step(), 3);
  Stroke({6, 14, 23});
  Stroke({23, 20, 17});
  ASSERT_EQ(Step(), 5);
  TapKnot(14);
  Stroke({14, 23, 20, 17});
  ASSERT_EQ(Step(), 7);
  TapKnot(17);
  h->Step();
  EXPECT_EQ(SceneIndex(), kTutorialNextSceneBuildIndex);
  EXPECT_TRUE(AnalyticsManager::names.empty());
  EXPECT_EQ(Events().size(), 9u);
}

TEST_F(TutorialSceneTest, SkipLeadsToTheMenuFromAnyStep) {
  for (int at : {0, 3, 7}) {
    Load(engine::Harness::Pointer::Touch);
    // Get to step `at` as a player would.
    if (at > 0) {
      TurnByTouch();
      TiltByTouch();
      ZoomByTouch();
    }
    if (at > 3) {
      Stroke({6, 14, 23});
      Stroke({23, 20, 17});
      TapKnot(14);
      Stroke({14, 23, 20, 17});
    }
    ASSERT_EQ(Step(), at) << "camera at " << CameraAt().x << ", " << CameraAt().y << ", " << CameraAt().z;
    Vector3 corners[4];
    ts.skip->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    h->Tap(Vector2((corners[0] + corners[2]) * 0.5f));
    h->Step();
    EXPECT_EQ(SceneIndex(), kTutorialNextSceneBuildIndex) << "skipped at step " << at;
    // Skipping is not finishing: no step was reported done at the skip.
    EXPECT_EQ(Events().size(), 1u + at) << "skipped at step " << at;
    AnalyticsManager::Reset();
  }
}

TEST_F(TutorialSceneTest, TheBackKeyLeavesForTheMenu) {
  Load(engine::Harness::Pointer::Mouse);
  h->PressKey(engine::Key::Escape);
  EXPECT_EQ(SceneIndex(), kTutorialNextSceneBuildIndex);
}

TEST_F(TutorialSceneTest, EveryStepSaysWhatToDoInOneShortLine) {
  Load();
  ASSERT_EQ(ts.texts.size(), ts.steps.size());
  for (size_t i = 0; i + 1 < ts.texts.size(); ++i) {
    ASSERT_NE(ts.texts[i], nullptr) << i;
    // The banner shows only while its step runs.
    EXPECT_EQ(ts.texts[i]->IsActiveAndEnabled(), static_cast<int>(i) == Step()) << i;
    EXPECT_FALSE(ts.texts[i]->text.empty());
    EXPECT_LE(ts.texts[i]->text.size(), 26u) << ts.texts[i]->text;
  }
}

TEST_F(TutorialSceneTest, AMissingPuzzleGoesStraightOnToTheMenu) {
  LogCapture log;
  engine::EngineOptions options;
  options.assetsFolder = std::filesystem::temp_directory_path() / "knotwork-no-tutorial-assets";
  Load(engine::Harness::Pointer::Touch, {}, options);
  EXPECT_FALSE(ts.puzzleLoaded);
  EXPECT_TRUE(log.Contains(std::string("tutorial: no puzzle at ") + kTutorialLevelAsset));
  h->Step();
  EXPECT_EQ(SceneIndex(), kTutorialNextSceneBuildIndex);
}

}  // namespace
}  // namespace knotwork::game::testing
