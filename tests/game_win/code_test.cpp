// Puzzle codes in the game: the code on the play screen and the win card
// opens its own puzzle, a code handed to the play scene opens exactly that
// one, the share control hands the platform the link, and a code that
// opens nothing says so over a fresh puzzle until the player starts.
#include <gtest/gtest.h>

#include "game/daily_puzzle.h"
#include "generation/recipe.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

// Follows a puzzle's code out of the game and back in. A loaded game is compared with what
// PuzzleRecipe::FromCode(code).Generate() makes, so the tests rest on a recipe giving the same
// puzzle each time it runs. The other tests follow codes to the win card, the shared text, the
// notice and the daily streak. The board, its interface and its code are read through the WinTest
// fixture after a load.
class Codes : public WinTest {
 protected:
  // The puzzle on the board, as the level file holds it.
  static void ExpectSamePuzzle(const KnotLIst& a, const KnotLIst& b, const std::string& code) {
    // Four separate checks, so a failure tells which part of the puzzle differs.
    EXPECT_EQ(a.knots, b.knots) << code;
    EXPECT_EQ(a.colors, b.colors) << code;
    EXPECT_EQ(a.direction, b.direction) << code;
    EXPECT_EQ(a.connections, b.connections) << code;
  }
};

TEST_F(Codes, TheCodeShownOpensThePuzzleOnTheBoard) {
  for (uint32_t seed : {7u, 2024u}) {
    LoadPlane(seed);
    ASSERT_NE(pi.codeLabel, nullptr);
    const std::string shown = pi.codeLabel->text;
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test. It must hold before the substr(7) below, which drops the seven characters of "Puzzle "
    // and would throw on a shorter text.
    ASSERT_EQ(shown.rfind("Puzzle ", 0), 0u) << shown;
    const std::string code = shown.substr(7);
    EXPECT_EQ(code, level) << "the code is the puzzle's name in the progress stores";
    ExpectSamePuzzle(*PuzzleRecipe::FromCode(code).Generate(), list(), code);
  }
}

TEST_F(Codes, ACodeGivenToTheGameOpensExactlyThatPuzzleOnEveryShape) {
  for (const ShapeOffer& o : ShapeOffers()) {
    const std::string code = RecipeForChoice(o.shape, o.defaultSize, o.DefaultColors(o.defaultSize), 4242).Code();
    // The options ask for a small cube while the code names the offered shape at its default size,
    // so the code has to win over shape, size and colours.
    PlaySceneOptions options = Generated(PuzzleShape::Cube, 3, 4);
    options.generator.code = code;
    LoadGame(options);
    EXPECT_EQ(ps.code, code);
    ASSERT_NE(inst().list, nullptr) << code;
    ExpectSamePuzzle(*PuzzleRecipe::FromCode(code).Generate(), list(), code);
    EXPECT_EQ(pi.notice, nullptr);
  }
}

TEST_F(Codes, TheWinCardSharesTheLink) {
  LoadPlane(11, 3, 2);
  SolveAll();
  ASSERT_TRUE(pi.gameController->HasWon());
  h->Step(3);
  ASSERT_TRUE(pi.shareButton->Object()->ActiveInHierarchy());
  EXPECT_EQ(pi.winCode->text, "Puzzle " + level);
  Tap(pi.shareButton);
  // One tap must hand over exactly one text; its form, "p=" with the code and then the readable
  // words, is fixed by the next check.
  ASSERT_EQ(h->GetEngine().Shared().size(), 1u);
  EXPECT_EQ(h->GetEngine().Shared()[0], "p=" + level + " Knotwork puzzle " + level);
}

TEST_F(Codes, ACodeThatOpensNothingSaysWhyUntilThePlayerStarts) {
  for (const char* bad : {"", "C4-5", "Q4-5-1AB"}) EXPECT_NE(PuzzleCodeProblem(bad), "") << bad;
  EXPECT_EQ(PuzzleCodeProblem(RecipeForChoice("torus", 4, 5, 9).Code()), "");

  Random::Seed(5);
  PlaySceneOptions options = Generated(PuzzleShape::Plane, 5, 4);
  options.generator.code = "C4-5-K7Q2";
  options.notice = PuzzleCodeProblem(options.generator.code);
  LoadGame(options);
  ASSERT_NE(pi.notice, nullptr);
  EXPECT_EQ(pi.notice->text, options.notice);
  EXPECT_NE(pi.notice->text.find("C4-5-K7Q2"), std::string::npos);
  // ps.code belongs to the puzzle that was really made, so it shows the plane from the options and
  // not the rejected code.
  EXPECT_EQ(PuzzleRecipe::FromCode(ps.code).Shape(), "plane") << "the chosen kind instead";
  h->Step();
  EXPECT_TRUE(pi.notice->Object()->ActiveInHierarchy());
  // A frame on its own must leave the notice up; the first stroke takes it down.
  DrawPart(1, 2);
  EXPECT_FALSE(pi.notice->Object()->ActiveInHierarchy());
}

TEST_F(Codes, SolvingTodaysDailyPuzzleCountsTowardTheStreakOnce) {
  const std::int64_t today = TodayUtc();
  DailyRecord before;
  // Yesterday's puzzle is put on record first, so solving today's makes the streak 2 and not 1.
  ASSERT_TRUE(before.Solve(today - 1));
  before.Save();
  // The second run solves the same daily puzzle again, and its win card must still say 2 days.
  for (int run = 0; run < 2; ++run) {
    PlaySceneOptions options = Generated(PuzzleShape::Cube, 3, 4);
    options.generator.code = DailyCode(today);
    LoadGame(options);
    EXPECT_NE(pi.codeLabel->text.find("Daily puzzle " + DateText(today)), std::string::npos) << pi.codeLabel->text;
    SolveAll();
    ASSERT_TRUE(pi.gameController->HasWon());
    EXPECT_EQ(pi.winCode->text, "Daily puzzle: 2 days in a row\nPuzzle " + DailyCode(today)) << "run " << run;
  }
  // Loaded afresh, since the copy in before knows only yesterday. Solved() is 2 for yesterday and
  // today; it would be 3 if the second run had counted.
  const DailyRecord after = DailyRecord::Load();
  EXPECT_EQ(after.Streak(today), 2);
  EXPECT_EQ(after.Solved(), 2) << "solving it again the same day counts once";
}

}  // namespace
}  // namespace knotwork::game::testing
