// A whole win, headless: solving a generated puzzle by dragging runs the win
// sequence once, awards experience, records the level, rates it with stars
// and reports it; the back key leads to the menu.
#include <gtest/gtest.h>

#include "engine/rendering.h"
#include "play/mesh_connection.h"
#include "settings/camer_controller.h"
#include "ui/progress_bar.h"
#include "ui/scale_over_time.h"
#include "ui/time_since_level_load_text.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

// The last colour is held back so the state one line short of the win can be checked first. Once
// it is drawn, each effect of the win is checked, and then whether later triggers can run the
// sequence a second time.
TEST_F(WinTest, SolvingByDragRunsTheWinSequenceOnce) {
  LoadPlane(2024);
  SCOPED_TRACE("seed " + std::to_string(seed));
  h->Step(2);  // the analytics start-up settles (no consent needed)
  GameController& gc = *pi.gameController;
  double wonAt = -1;
  int winActions = 0;
  // Takes the scene time inside the win callback itself, because frames that run afterwards would
  // move the clock past the moment that the label and the recorded event have to match.
  gc.onWin.Add([&] {
    ++winActions;
    wonAt = h->GetEngine().Time().timeSinceSceneLoad;
  });
  h->StepSeconds(3.7);  // some thinking time before the first stroke
  LogCapture log;

  const int colors = list().MaxColor();
  for (int c = 1; c < colors; ++c) DrawSolution(c, false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(gc.HasWon());
  EXPECT_TRUE(pi.gameInterface->ActiveSelf());
  EXPECT_FALSE(pi.winScreen->ActiveSelf());
  DrawSolution(colors, false);
  ASSERT_FALSE(HasFatalFailure());

  EXPECT_TRUE(gc.HasWon());
  EXPECT_EQ(winActions, 1);
  EXPECT_FALSE(ps.input->Enabled()) << "input off";
  EXPECT_FALSE(ps.cameraController->Enabled()) << "camera off";
  EXPECT_FALSE(pi.gameInterface->ActiveSelf());
  EXPECT_FALSE(ps.colorsConnectedLabel->Object()->ActiveSelf());
  EXPECT_TRUE(pi.winScreen->ActiveSelf());
  EXPECT_TRUE(pi.volume->GetDepthOfField()->active) << "the scene behind the win screen is blurred";

  const int knots = static_cast<int>(list().knots.size());
  EXPECT_EQ(XPSaveSystem::instance->CurrentXpToNextLevel(), gc.xpPerKnot * knots);
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked(level));
  EXPECT_EQ(log.Count("Level Finished analytics event"), 1u);
  // Reads back the events file, whose last entry should be this win. The check for an empty list
  // has to stop the test, since back() on an empty vector is undefined.
  const std::vector<nlohmann::json> events = Recorded();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["name"], "LevelFinished");
  EXPECT_EQ(events.back()["parameters"]["LevelName"], level);
  // The event holds whole seconds with the fraction dropped: a win at 4.9 is recorded as 4.
  EXPECT_EQ(events.back()["parameters"]["TimeSinceLevelLoad"], static_cast<int>(wonAt));
  EXPECT_GT(wonAt, 3.7);
  EXPECT_EQ(pi.winTime->text, "Time: " + TimeSinceLevelLoadText::Format(wonAt));

  // Nothing more wins: further colouring attempts, a hint, time passing.
  const int xpAfter = XPSaveSystem::instance->CurrentXpToNextLevel();
  // Input is switched off by now, so the notification is raised directly rather than through a
  // drag.
  ps.input->DispatchKnotColorized();
  pi.hintConnector->Hint();
  h->StepSeconds(2);
  EXPECT_EQ(winActions, 1);
  EXPECT_EQ(log.Count("Level Finished analytics event"), 1u);
  EXPECT_EQ(XPSaveSystem::instance->CurrentXpToNextLevel(), xpAfter);
}

// The level is unlocked under the code that the generated puzzle will carry, so PlaneCode and
// LoadPlane must agree on seed, size and colour count. Here both use the defaults.
TEST_F(WinTest, ALevelWonBeforeEarnsAShareOfTheExperience) {
  LevelUnlockedSystem::UnlockLevel(PlaneCode(77));
  LoadPlane(77);
  pi.gameController->xpPerKnot = 5;
  pi.gameController->xpIfLevelWasUnlocked = 0.3f;
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  const int knots = static_cast<int>(list().knots.size());
  // Multiplies as floats and then truncates, so the share is rounded down: 25 knots would give 125
  // in full, and 0.3 of that is 37.5, kept as 37.
  EXPECT_EQ(XPSaveSystem::instance->CurrentXpToNextLevel(), static_cast<int>(0.3f * static_cast<float>(5 * knots)));
  // Comparing the whole list also shows that winning again adds no second entry.
  EXPECT_EQ(LevelUnlockedSystem::data->unlocked, std::vector<std::string>{PlaneCode(77)});
}

TEST_F(WinTest, FinishedLinesPulse) {
  LoadPlane(5);
  const std::vector<int> path = SolutionPath(1);
  // path[1] is the first knot after the start end. Its scale is read before the stroke, as the
  // pulse changes it.
  const Vector3 before = inst().knots[static_cast<size_t>(path[1])]->transform.LocalScale();
  Stroke(path);
  auto* pulse = inst().knots[static_cast<size_t>(path[1])]->GetComponent<ScaleOverTime>();
  ASSERT_NE(pulse, nullptr);
  EXPECT_TRUE(pulse->scaling);
  // Short enough to land inside the pulse; the further half second below lets it finish and return
  // to exactly the starting scale.
  h->StepSeconds(0.12);
  EXPECT_GT(inst().knots[static_cast<size_t>(path[1])]->transform.LocalScale().x, before.x * 1.2f);
  h->StepSeconds(0.5);
  EXPECT_EQ(inst().knots[static_cast<size_t>(path[1])]->transform.LocalScale(), before);
  for (int id : path) EXPECT_FALSE(inst().knots[static_cast<size_t>(id)]->GetComponent<ScaleOverTime>()->scaling);
}

// --- Stars ---------------------------------------------------------------------

struct StarCase {
  const char* name;
  int extraRounds;  // 0: every line drawn once (m colourings); 1: twice (2m)
  int extraKnots;   // colourings on top of that
  int stars;
};

class StarsTest : public WinTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarsTest, StarsFollowTheColouringsAndLightOneAfterAnother) {
  const StarCase& sc = GetParam();
  LoadPlane(31);
  SCOPED_TRACE("seed " + std::to_string(seed));
  const int colors = list().MaxColor();
  const int m = NonEndKnots();
  // The expected counts below rest on this: knots minus two ends per colour must equal the knots
  // inside all the solution lines, or drawing each line once would not make m colourings.
  ASSERT_EQ(m, [&] {
    int sum = 0;
    for (int c = 1; c <= colors; ++c) sum += Interior(c);
    return sum;
  }()) << "the generated plane is covered completely";

  for (int c = 1; c < colors; ++c) DrawSolution(c, false);
  if (sc.extraRounds) {
    for (int c = 1; c < colors; ++c) DrawSolution(c, false);  // pressing the start end draws the line afresh
    // Leaving out the finish end colours each inner knot of the last line without completing it,
    // so the second round is counted in full and the puzzle stays unsolved.
    DrawPart(colors, SolutionPath(colors).size() - 1);      // everything but the finish end
  }
  // The extra 1 is the start end, which adds no colouring: one extra knot means a stroke over two
  // knots.
  if (sc.extraKnots) DrawPart(colors, 1 + static_cast<size_t>(sc.extraKnots));
  ASSERT_FALSE(pi.gameController->HasWon());
  DrawSolution(colors, false);
  ASSERT_TRUE(pi.gameController->HasWon());
  // With m = 10, the twice_m_plus_1 case gives 10 * 2 + 1 = 21.
  const int expected = m * (1 + sc.extraRounds) + sc.extraKnots;
  EXPECT_EQ(ps.input->numberColorized, expected);

  // The rating starts with the win screen's first frame.
  const double start = h->GetEngine().Time().timeSinceSceneLoad;
  // -1 means not lit yet; only the first frame in which a star is lit is kept.
  std::vector<double> litAt(3, -1);
  while (h->GetEngine().Time().timeSinceSceneLoad < start + 2.0) {
    h->Step();
    for (int i = 0; i < 3; ++i)
      if (litAt[i] < 0 && Lit(i)) litAt[i] = h->GetEngine().Time().timeSinceSceneLoad - start;
  }
  const double times[] = {0.25, 0.75, 1.25};
  for (int i = 0; i < 3; ++i) {
    if (i < sc.stars) {
      EXPECT_GE(litAt[i], times[i]) << "star " << i + 1;
      EXPECT_LT(litAt[i], times[i] + 0.1) << "star " << i + 1;
    } else {
      EXPECT_LT(litAt[i], 0) << "star " << i + 1 << " stays dark";
    }
  }
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized(level), expected);
  EXPECT_EQ(KnotsColorizedSaveSystem::MinKnotsColorized(level), m);
}

// The cases sit on both sides of each limit: for m = 10, 10 colourings earn three stars, 11 and 20
// earn two, and 21 earns one.
INSTANTIATE_TEST_SUITE_P(Colourings, StarsTest,
                         ::testing::Values(StarCase{"m", 0, 0, 3}, StarCase{"m_plus_1", 0, 1, 2},
                                           StarCase{"twice_m", 1, 0, 2}, StarCase{"twice_m_plus_1", 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Experience and hints -------------------------------------------------------

TEST_F(WinTest, AWinAcrossTwoLevelsRunsTheBarUpTwiceAndGivesHintsTwice) {
  LoadPlane(9);
  GameController& gc = *pi.gameController;
  const int knots = static_cast<int>(list().knots.size());
  // The division rounds down and the 1 lifts the total just above 25000: 25 knots give 1001 each,
  // 25025 in all. It must be set before the win awards the experience.
  gc.xpPerKnot = 25000 / knots + 1;  // more than two levels' worth from level 0, less than three
  gc.xpBarSpeed = 2.0f;
  gc.hintsPerLevel = 2;
  const int hintsBefore = pi.hintSystem->Hints();
  int fulls = 0;
  pi.winBar->action.Add([&] { ++fulls; });
  std::vector<std::string> labels;

  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(XPSaveSystem::instance->Level(), 2);
  labels.push_back(pi.winLevelLabel->text);
  // Both conditions are needed, because the bar already passes the final amount while filling for
  // level 0. The limit of 200 frames makes a stuck bar fail instead of looping forever.
  for (int i = 0; i < 200 && !(fulls == 2 && pi.winBar->Amount() >= XPSaveSystem::instance->Progress()); ++i) {
    h->Step();
    if (labels.back() != pi.winLevelLabel->text) labels.push_back(pi.winLevelLabel->text);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Level 0", "Level 1", "Level 2"}));
  EXPECT_EQ(fulls, 2);
  // Two levels gained at two hints each make four.
  EXPECT_EQ(pi.hintSystem->Hints(), hintsBefore + 4);
  h->StepSeconds(1);
  // The bar may stop up to one frame's movement away from its target, which at speed 2.0 is 2.0 *
  // dt.
  EXPECT_NEAR(pi.winBar->Amount(), XPSaveSystem::instance->Progress(), 2.0f * h->dt + 1e-4f);
  EXPECT_LT(pi.winBar->Amount(), 1.0f);
  EXPECT_EQ(pi.hintNotices->Object()->ChildCount(), 4u) << "a notice per hint won";
}

TEST_F(WinTest, AWinWithoutALevelGainGivesNoHints) {
  LoadPlane(9);
  const int hintsBefore = pi.hintSystem->Hints();
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  h->StepSeconds(3);
  EXPECT_EQ(XPSaveSystem::instance->Level(), 0);
  EXPECT_EQ(pi.winLevelLabel->text, "Level 0");
  EXPECT_EQ(pi.hintSystem->Hints(), hintsBefore);
  EXPECT_EQ(pi.hintNotices->Object()->ChildCount(), 0u);
  EXPECT_NEAR(pi.winBar->Amount(), XPSaveSystem::instance->Progress(), 0.8f * h->dt + 1e-4f);
}

// --- Leaving ------------------------------------------------------------------------

TEST_F(WinTest, TheBackKeyLeadsToTheMenuDuringPlayAndOnTheWinScreen) {
  // Each pass loads the game anew, so the second does not start from the menu that the first ended
  // in.
  for (bool won : {false, true}) {
    LoadPlane(12);
    if (won) SolveAll();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(pi.gameController->HasWon(), won);
    h->PressKey(engine::Key::Escape);
    EXPECT_EQ(h->GetScene().BuildIndex(), kMainMenuBuildIndex) << (won ? "won" : "playing");
    EXPECT_NE(h->GetScene().FindObject("Menu"), nullptr);
    EXPECT_NE(XPSaveSystem::instance, nullptr) << "the experience store survives the change";
  }
}

TEST_F(WinTest, TheNextLevelControlOpensAFreshPuzzle) {
  LoadPlane(40);
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  Tap(pi.nextButton);
  h->Step();
  EXPECT_EQ(h->GetScene().BuildIndex(), kPlaySceneBuildIndex);
  ASSERT_NE(ps.instantiator, nullptr);
  // Only the addresses are compared; the old controller belonged to the scene that was left and
  // must not be used.
  EXPECT_NE(CurrentPlayInterface().gameController, pi.gameController) << "the scene was set up again";
  EXPECT_FALSE(CurrentPlayInterface().gameController->HasWon());
}

}  // namespace
}  // namespace knotwork::game::testing
