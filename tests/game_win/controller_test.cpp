// The game controller's numbers and controls, on small hand-made levels.
#include <gtest/gtest.h>

#include "play/limited_game_mode.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

// A level of one colour running along a row of `knots` knots, solved by the
// hint button.
class LevelTest : public WinTest {
 protected:
  // Builds the level by hand and leaves it in StaticLevelDat, where a load with
  // PuzzleSource::Level takes it from, so the list must be set before LoadGame. The hint is added
  // afterwards because the hint system belongs to the loaded game.
  void LoadRow(int knots) {
    auto puzzle = std::make_shared<KnotLIst>(KnotLIst::CreatePlane(knots, 1, 2));
    puzzle->colors.assign(static_cast<size_t>(knots), 1);
    // Each knot points along its connection to the next one. With 5 knots, knots 0 to 3 get a
    // direction and knot 4 ends the path.
    for (int k = 0; k + 1 < knots; ++k) puzzle->direction[static_cast<size_t>(k)] = puzzle->FindConnectionTo(k, k + 1);
    StaticLevelDat::list = puzzle;
    PlaySceneOptions options;
    options.source = PuzzleSource::Level;
    LoadGame(options);
    pi.hintSystem->AddHints(1);
  }
  // One hint draws a whole colour, and the row has only one, so a single tap wins the level.
  void SolveByHint() { Tap(pi.hintButton); }
};

TEST_F(LevelTest, ExperienceOfAWinAndOfALevelWonBefore) {
  struct Case {
    int knots, xpPerKnot;
    float factor;
    bool wonBefore;
    int xp;
  };
  // The factor applies only to a level won before: 40 knots at 5 each give 200, or 50 at 0.25.
  // Seven knots at 0.3 come to 2.1, of which 2 whole points count.
  const Case cases[] = {{40, 5, 0.25f, false, 200}, {40, 5, 0.25f, true, 50}, {7, 1, 0.3f, true, 2}, {7, 1, 0.3f, false, 7}};
  for (const Case& c : cases) {
    NewRunOfTheGame();
    // The harness goes before its data folder is emptied, so each case starts without progress
    // from the last one. The unlock record has to be written after that, or it would be deleted
    // too.
    h.reset();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (c.wonBefore) LevelUnlockedSystem::UnlockLevel("Plane_1");
    LoadRow(c.knots);
    // Set between load and win: the controller comes with the scene, and the win is what uses
    // these numbers.
    pi.gameController->xpPerKnot = c.xpPerKnot;
    pi.gameController->xpIfLevelWasUnlocked = c.factor;
    SolveByHint();
    ASSERT_TRUE(pi.gameController->HasWon()) << c.knots;
    EXPECT_EQ(XPSaveSystem::instance->CurrentXpToNextLevel(), c.xp) << c.knots << " knots, won before: " << c.wonBefore;
  }
}

TEST_F(LevelTest, TheFinishedEventCarriesTheWholeSecondsSinceTheSceneLoaded) {
  LoadRow(5);
  // Stops about a frame and a half short of 83.9 seconds, so the time lies between 83 and 83.9.
  // The event must carry 83, where rounding to the nearest second would give 84.
  h->StepSeconds(83.9 - h->GetEngine().Time().timeSinceSceneLoad - h->dt * 1.5);
  const double at = h->GetEngine().Time().timeSinceSceneLoad;
  ASSERT_LT(at, 83.9);
  ASSERT_GT(at, 83.0);
  SolveByHint();
  ASSERT_TRUE(pi.gameController->HasWon());
  // The hint's own event follows the win it caused.
  std::vector<std::string> names;
  for (const nlohmann::json& e : Recorded()) {
    names.push_back(e["name"]);
    if (e["name"] == "LevelFinished") {
      EXPECT_EQ(e["parameters"]["TimeSinceLevelLoad"], 83);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"LevelFinished", "HintUsed"}));
}

TEST_F(LevelTest, ControlsForTheSurfaceAndTheBlur) {
  LoadRow(5);
  GameController& gc = *pi.gameController;
  gc.MeshButtonClick();
  EXPECT_FALSE(ps.surface->ActiveSelf());
  gc.MeshButtonClick();
  EXPECT_TRUE(ps.surface->ActiveSelf());
  gc.EnableDepthOfField();
  EXPECT_TRUE(pi.volume->GetDepthOfField()->active);
  gc.DisableDepthOfField();
  EXPECT_FALSE(pi.volume->GetDepthOfField()->active);
  EXPECT_EQ(pi.win->df, nullptr) << "the win screen takes the effect only when it appears";
  SolveByHint();
  EXPECT_EQ(pi.win->df, pi.volume->GetDepthOfField());
  EXPECT_TRUE(pi.win->df->active);
}

TEST_F(LevelTest, TheTimedModeCountsAPuzzleOnlyWhenEveryKnotIsColouredAndClearsIt) {
  // Two colours side by side on a 2 x 3 plane; the timed mode replaces the
  // game controller's win.
  auto puzzle = std::make_shared<KnotLIst>(KnotLIst::CreatePlane(2, 3, 2));
  // Knots are numbered along the side of three: 0 to 2 form the first row and 3 to 5 the second.
  puzzle->colors = {1, 1, 1, 2, 2, 2};
  for (auto [from, to] : {std::pair{0, 1}, {1, 2}, {3, 4}, {4, 5}})
    puzzle->direction[static_cast<size_t>(from)] = puzzle->FindConnectionTo(from, to);
  StaticLevelDat::list = puzzle;
  PlaySceneOptions options;
  options.source = PuzzleSource::Level;
  LoadGame(options);
  pi.gameController->SetEnabled(false);
  auto* mode = h->GetScene().CreateObject("Timed")->AddComponent<LimitedGameMode>();
  mode->instantiator = ps.instantiator;
  Subscription bound = ps.input->onKnotColorized.Subscribe([mode] { mode->CheckWin(); });

  Stroke({0, 1, 2});
  // Three of the six knots are coloured, so one finished line is not enough.
  EXPECT_EQ(mode->puzzlesSolved, 0);
  Stroke({3, 4, 5});
  EXPECT_EQ(mode->puzzlesSolved, 1);
  h->Step();
  EXPECT_EQ(ps.puzzleParent->ChildCount(), 0u) << "the solved puzzle is cleared away";
  // With the puzzle cleared there is no uncoloured knot left to find, yet the empty board must not
  // count as another solved puzzle.
  mode->CheckWin();
  EXPECT_EQ(mode->puzzlesSolved, 1);
}

}  // namespace
}  // namespace knotwork::game::testing
