// The time trial: solved puzzles count and the next one comes at once, the
// clock runs out on an end card, and the best run on the shape is kept.
#include <gtest/gtest.h>

#include "game/time_trial.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

class TimeTrial : public WinTest {
 protected:
  void TearDown() override {
    CurrentTimeTrial() = TimeTrialRun{};
    WinTest::TearDown();
  }
  engine::Text* Clock() {
    engine::SceneObject* o = h->GetScene().FindObject("Time Trial");
    return o ? o->GetComponent<engine::Text>() : nullptr;
  }
  // Hidden until the time is up: found under the interface's canvas.
  engine::SceneObject* EndCard() { return ps.canvas->Object()->FindChild("Time Trial Over"); }
};

TEST_F(TimeTrial, SolvedPuzzlesCountUntilTheClockRunsOutAndTheBestIsKept) {
  CurrentTimeTrial().Start("plane", 30);
  // No fixed seed: every puzzle of the run is a fresh one, as in the game.
  Random::Seed(3);
  LoadGame(Generated(PuzzleShape::Plane, 3, 2));
  ASSERT_NE(Clock(), nullptr);
  EXPECT_EQ(Clock()->text.substr(0, 16), "Time trial  0:30");
  const std::string first = level;
  // The win takes the board away at once: the colours are counted first.
  const int colours = list().MaxColor();
  for (int c = 1; c <= colours && CurrentTimeTrial().solved == 0; ++c) {
    DrawSolution(c, false);
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_TRUE(h->StepUntil([&] { return CurrentTimeTrial().solved == 1 && ps.maker && !ps.maker->Making() &&
                                        StaticLevelDat::level != first; }, 600));
  WaitForPuzzle();
  pi = CurrentPlayInterface();
  EXPECT_FALSE(pi.gameController->HasWon()) << "a fresh puzzle, straight away";
  EXPECT_NE(Clock()->text.find("1 solved"), std::string::npos) << Clock()->text;
  ASSERT_FALSE(EndCard()->ActiveSelf());

  h->StepSeconds(31);
  EXPECT_TRUE(CurrentTimeTrial().over);
  ASSERT_TRUE(EndCard()->ActiveInHierarchy());
  EXPECT_FALSE(ps.input->Enabled()) << "no more drawing once the time is up";
  EXPECT_EQ(TimeTrialRecord::Load().Best("plane"), 1);
  EXPECT_NE(EndCard()->FindChild("Result")->GetComponent<engine::Text>()->text.find("1 puzzle solved"), std::string::npos);

  // Another run by its control; solving nothing keeps the best.
  Tap(EndCard()->FindChild("Again")->GetComponent<engine::Button>());
  WaitForPuzzle();
  EXPECT_EQ(CurrentTimeTrial().solved, 0);
  EXPECT_FALSE(CurrentTimeTrial().over);
  h->StepSeconds(31);
  EXPECT_TRUE(CurrentTimeTrial().over);
  EXPECT_EQ(TimeTrialRecord::Load().Best("plane"), 1);
  EXPECT_NE(EndCard()->FindChild("Result")->GetComponent<engine::Text>()->text.find("Best on the plane: 1"),
            std::string::npos);
}

}  // namespace
}  // namespace knotwork::game::testing
