// The game across runs and around the puzzle: progress kept on disk,
// analytics in order, a hint on a puzzle that leaves knots uncovered, and
// an interface laid out for upright phones.
#include <gtest/gtest.h>

#include "play/i_line.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

// Plays whole games through the WinTest fixture and checks what surrounds or outlasts them. The
// restart test destroys one harness, begins a new run and loads again from the same folder, in
// that order, before it compares the saved progress. The analytics tests compare event names in
// the order they were recorded, or find them still queued. The layout tests measure buttons and
// labels in screen pixels on four phone sizes, during play and after the win.
TEST_F(WinTest, ProgressOfAWinIsThereAfterARestartOfTheGame) {
  LoadPlane(2024);
  pi.hintSystem->AddHints(4);
  Tap(pi.hintButton);
  const int hints = pi.hintSystem->Hints();
  SolveAll();
  // A failed ASSERT inside SolveAll only returns from SolveAll, so the test has to stop itself
  // here.
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pi.gameController->HasWon());
  h->StepSeconds(2);
  const int level = XPSaveSystem::instance->Level();
  const int xp = XPSaveSystem::instance->CurrentXpToNextLevel();
  // Copied because the next LoadPlane puts the new puzzle's name into the fixture's member, which
  // the local level hides from here on.
  const std::string won = this->level;
  const int best = KnotsColorizedSaveSystem::BestKnotsColorized(won);
  // With no experience gained, the comparison after the restart would also hold for a game that
  // saved nothing.
  ASSERT_GT(xp, 0);

  h.reset();  // the game ends
  NewRunOfTheGame();
  LoadPlane(99);  // and starts again on the same data folder
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked(won));
  EXPECT_FALSE(LevelUnlockedSystem::LevelIsUnlocked(this->level)) << "another puzzle, another record";
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized(won), best);
  EXPECT_EQ(pi.hintSystem->Hints(), hints);
  EXPECT_EQ(XPSaveSystem::instance->Level(), level);
  EXPECT_EQ(XPSaveSystem::instance->CurrentXpToNextLevel(), xp);
  EXPECT_EQ(pi.levelLabel->text, "Level " + std::to_string(level));
  EXPECT_FLOAT_EQ(pi.levelBar->Amount(), XPSaveSystem::instance->Progress());
}

TEST_F(WinTest, ALevelChosenBeforeAnalyticsStartedIsReportedBeforeItsWin) {
  // No game is loaded yet, so the event has to wait in the manager and still come out ahead of the
  // win.
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Plane_1"}});  // as the menu does
  LoadPlane(2024);
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<std::string> names;
  for (const nlohmann::json& e : Recorded()) names.push_back(e["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"LevelLoad", "LevelFinished"}));
}

TEST_F(WinTest, AConsentRequirementKeepsTheWinQueued) {
  Random::Seed(2024);
  LoadGame(Generated(PuzzleShape::Plane, 5, 4), {1080, 1920}, [](engine::Engine& e) {
    // Written through the set-up callback, so that the requirement belongs to this engine's
    // preferences before the puzzle is played.
    e.Preferences().SetString(LocalAnalyticsService::kRequiredConsentsKey, "gdpr");
  });
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(pi.gameController->HasWon());
  // The win is still waiting by name in the manager, and nothing has reached the record.
  EXPECT_EQ(AnalyticsManager::names, std::deque<std::string>{"LevelFinished"});
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(WinTest, HintsWorkOnAPuzzleWhoseSolutionLeavesKnotsUncovered) {
  // Two colours up the sides of a 3 x 3 plane; the middle column is never
  // coloured, even in the solution.
  auto puzzle = std::make_shared<KnotLIst>(KnotLIst::CreatePlane(3, 3, 2));
  // Knots 0 to 2 are one side, 3 to 5 the middle and 6 to 8 the other side. Colour 0 means
  // uncoloured, and the middle knots get no direction below.
  puzzle->colors = {1, 1, 1, 0, 0, 0, 2, 2, 2};
  for (auto [from, to] : {std::pair{0, 1}, {1, 2}, {6, 7}, {7, 8}})
    puzzle->direction[static_cast<size_t>(from)] = puzzle->FindConnectionTo(from, to);
  StaticLevelDat::list = puzzle;
  PlaySceneOptions options;
  options.source = PuzzleSource::Level;
  LoadGame(options);
  pi.hintSystem->AddHints(2);

  // Both colours cover three knots, so the tie decides: the first hint draws colour 2 from knot 6,
  // the second draws colour 1.
  Tap(pi.hintButton);
  ASSERT_NE(K(6)->Line(), nullptr) << "equal counts: the higher colour comes first";
  EXPECT_TRUE(K(6)->Line()->Finished());
  EXPECT_EQ(K(7)->Color(), 2);
  Tap(pi.hintButton);
  EXPECT_EQ(K(1)->Color(), 1);
  EXPECT_TRUE(pi.gameController->HasWon());
  // The win came with the middle still uncoloured, so winning cannot depend on covering every
  // knot.
  EXPECT_EQ(K(4)->Color(), 0);
}

// --- Layout -----------------------------------------------------------------------

struct PhoneScreen {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the suite.
  const char* name;
  Vector2Int pixels;
  float cssWidth;  // the phone's width in CSS pixels
};

// The parameter comes in through WithParamInterface because WinTest already is a gtest fixture;
// TestWithParam would add a second Test base.
class LayoutTest : public WinTest, public ::testing::WithParamInterface<PhoneScreen> {
 protected:
  struct Box {
    float x0, y0, x1, y1;
  };
  // Corners 0 and 2 lie diagonally opposite each other. Taking the minimum and maximum keeps x0 <=
  // x1 and y0 <= y1 whichever of the two comes first.
  Box ScreenBox(const engine::SceneObject* o) {
    Vector3 c[4];
    o->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
  }
  // Every control and label on screen: inside it, big enough to hit and to
  // read, and no two controls on top of each other.
  void CheckVisible(const char* what) {
    const PhoneScreen& sc = GetParam();
    // Sizes are judged in CSS pixels, so the limits grow with the screen's density. 720 pixels
    // over 360 give 2, so a button needs 96 pixels a side; 1170 over 390 give 3, so it needs 144.
    const float css = static_cast<float>(sc.pixels.x) / sc.cssWidth;  // pixels per CSS pixel
    const float scale = ps.canvas->ScaleFactor();
    std::vector<Box> controls;
    for (engine::Button* b : h->GetScene().FindObjectsOfType<engine::Button>()) {
      const Box box = ScreenBox(b->Object());
      SCOPED_TRACE(std::string(what) + ": " + b->Object()->Name());
      EXPECT_GE(box.x0, 0);
      EXPECT_GE(box.y0, 0);
      EXPECT_LE(box.x1, sc.pixels.x);
      EXPECT_LE(box.y1, sc.pixels.y);
      EXPECT_GE(box.x1 - box.x0, 48 * css) << "narrower than a thumb";
      EXPECT_GE(box.y1 - box.y0, 48 * css) << "lower than a thumb";
      // Two boxes are apart when one ends before the other begins in x or in y; shared edges are
      // allowed. Comparing only with the controls already seen covers each pair once.
      for (const Box& o : controls)
        EXPECT_TRUE(box.x1 <= o.x0 || o.x1 <= box.x0 || box.y1 <= o.y0 || o.y1 <= box.y0) << "overlaps another control";
      controls.push_back(box);
    }
    // Without this, a screen where no button was found would pass all the checks above.
    EXPECT_FALSE(controls.empty());
    for (engine::Text* t : h->GetScene().FindObjectsOfType<engine::Text>()) {
      if (t->text.empty()) continue;
      SCOPED_TRACE(std::string(what) + ": label " + t->Object()->Name() + " \"" + t->text + "\"");
      // Font sizes are in canvas units, and the scale factor turns them into screen pixels before
      // they are compared.
      EXPECT_GE(t->fontSize * scale, 14 * css) << "too small to read";
      const Box box = ScreenBox(t->Object());
      // Labels are held to the screen's width only, with one pixel of tolerance at each side.
      EXPECT_GE(box.x0, -1);
      EXPECT_LE(box.x1, sc.pixels.x + 1);
    }
  }
};

TEST_P(LayoutTest, ControlsAreOnScreenBigEnoughAndApart) {
  Random::Seed(2024);
  LoadGame(Generated(PuzzleShape::Plane, 5, 4), GetParam().pixels);
  h->Step();
  CheckVisible("in game");
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  h->StepSeconds(2);
  CheckVisible("win screen");
}

INSTANTIATE_TEST_SUITE_P(Phones, LayoutTest,
                         ::testing::Values(PhoneScreen{"Tall1080", {1080, 2400}, 412}, PhoneScreen{"Phone720", {720, 1600}, 360},
                                           PhoneScreen{"Reference", {1080, 1920}, 412}, PhoneScreen{"Wide1170", {1170, 2532}, 390}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace knotwork::game::testing

namespace knotwork::game::testing {
namespace {

TEST_F(WinTest, WithoutAMainMenuNoControlOffersToGoBack) {
  Random::Seed(3);
  Load(Generated(PuzzleShape::Plane, 4, 3));  // the play scene alone
  // This test uses Load and not LoadGame, so it fetches the interface itself before reading pi.
  pi = CurrentPlayInterface();
  // ActiveSelf reads the button's own switch and not that of its parents, so the checks do not
  // depend on which panel is open.
  EXPECT_FALSE(pi.backButton->Object()->ActiveSelf());
  EXPECT_FALSE(pi.menuButton->Object()->ActiveSelf());
  EXPECT_TRUE(pi.nextButton->Object()->ActiveSelf());
  EXPECT_TRUE(pi.hintButton->Object()->ActiveSelf());
}

}  // namespace
}  // namespace knotwork::game::testing
