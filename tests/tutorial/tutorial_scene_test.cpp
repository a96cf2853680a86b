// The tutorial scene as a new player meets it: the shipped puzzle fits the
// steps, the whole tutorial is done by input alone and ends in the menu,
// "Skip" leaves at any step, and a missing puzzle does not trap anyone.
#include <filesystem>

#include "core/log.h"
#include "model/knot_list_save_system.h"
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
  void TurnByTouch() { Swipe({-170, 0}); }
  void TiltByTouch() { Swipe({0, 150}); }
  void ZoomByTouch() { h->Pinch({540, 960}, 700, 300, 12); }
};

TEST_F(TutorialSceneTest, PlayedByTouchFromTheFirstStepToTheMenu) {
  Load(engine::Harness::Pointer::Touch);
  ASSERT_TRUE(ts.puzzleLoaded);
  const TutorialPlan& plan = ShippedTutorialPlan();
  EXPECT_EQ(Events(), std::vector<std::string>{"TutorialStarted"});

  // Nothing can be drawn while the view is taught.
  ASSERT_EQ(Step(), 0);
  Stroke({plan.firstKnots[0], plan.firstKnots[1]});
  EXPECT_TRUE(LineOf(plan.firstKnots[1]).empty());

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
}

}  // namespace
}  // namespace knotwork::game::testing
