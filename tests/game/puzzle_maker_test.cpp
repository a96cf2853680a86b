// Making a generated puzzle away from the frame: the scene keeps drawing
// while it is made, says so after a short delay, can be cancelled, and
// never stays empty without a word when no puzzle comes.
#include "game/puzzle_maker.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/widgets.h"
#include "model/knot_list_stream.h"
#include "play_scene_fixture.h"

namespace knotwork::game::testing {
namespace {

std::vector<uint8_t> Bytes(const KnotLIst& list) { return Serialize(list); }

class MakerTest : public PlaySceneTest {
 protected:
  // Loads a play scene making `recipe`, without waiting for it.
  void LoadMaking(const std::string& recipe, PuzzleJob::Mode mode) {
    PlaySceneOptions o;
    o.source = PuzzleSource::Generator;
    o.recipe = recipe;
    o.extend = [mode](engine::Scene&, PlayScene& ps) { ps.maker->mode = mode; };
    h = std::make_unique<engine::Harness>(Vector2Int{1080, 1920});
    h->RegisterScene(kPlaySceneBuildIndex, "Play", [this, o](engine::Scene& s) { SetUpPlayScene(s, o, &ps); });
    h->LoadScene(kPlaySceneBuildIndex);
  }
  void Tap(const engine::Button* button) {
    Vector3 corners[4];
    button->Object()->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    h->Tap(Vector2((corners[0] + corners[2]) * 0.5f));
  }
  // Runs frames, returning the longest one in wall-clock milliseconds.
  double LongestFrame(int frames) {
    double longest = 0;
    for (int i = 0; i < frames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      h->Step();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return longest;
  }
  void TearDown() override {
    h.reset();
    PlaySceneTest::TearDown();
  }
};

struct SlowCase {
  const char* name;
  PuzzleJob::Mode mode;
  const char* recipe;  // never succeeds, one quick attempt after another
};

class SlowMaking : public MakerTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowMaking, KeepsFramesShortShowsTheCardAfterADelayAndCancels) {
  LoadMaking(GetParam().recipe, GetParam().mode);
  h->Step();
  ASSERT_NE(ps.maker, nullptr);
  EXPECT_TRUE(ps.maker->Making());
  EXPECT_FALSE(ps.maker->makingCard->ActiveSelf()) << "a quick puzzle never flashes the card";
  // Frames keep coming while it works: 1.5 s of play.
  EXPECT_LT(LongestFrame(90), 50.0);
  EXPECT_TRUE(ps.maker->Making());
  EXPECT_TRUE(ps.maker->makingCard->ActiveSelf());
  EXPECT_EQ(inst().list, nullptr);

  Tap(ps.maker->cancelButton);
  EXPECT_FALSE(ps.maker->Making());
  EXPECT_FALSE(ps.maker->makingCard->ActiveSelf());
  ASSERT_TRUE(ps.maker->failedCard->ActiveSelf());
  EXPECT_EQ(ps.maker->failedText->text, "Stopped making the puzzle.");
  EXPECT_TRUE(ps.maker->tryAnotherButton->IsInteractable());
  EXPECT_LT(LongestFrame(10), 50.0) << "the cancelled worker holds nothing up";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SlowMaking,
    ::testing::Values(SlowCase{"Worker", PuzzleJob::Mode::Thread,
                               "cube size=5 colors=12 maximumColors=1 maximumAttempts=1000000 seed=3"},
                      SlowCase{"Slices", PuzzleJob::Mode::Slices,
                               "cube size=3 colors=4 maximumColors=1 maximumAttempts=1000000 seed=3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakerTest, AFailedRecipeSaysSoAndTryAnotherMakesOneUnderANewName) {
  // One attempt per seed: some seeds give no puzzle.
  Random::Seed(31);
  LoadMaking("cube size=3 colors=4 maximumAttempts=1 seed=2", PuzzleJob::DefaultMode());
  h->Step();
  ASSERT_TRUE(ps.maker->WaitUntilMade());
  h->Step();
  ASSERT_TRUE(ps.maker->failedCard->ActiveSelf()) << "seed 2 fails at its one attempt";
  EXPECT_EQ(ps.maker->failedText->text, "No puzzle came of this one.");
  EXPECT_NE(ps.maker->Failure().find("no puzzle after 1 attempts"), std::string::npos) << ps.maker->Failure();
  EXPECT_EQ(inst().list, nullptr);
  EXPECT_EQ(StaticLevelDat::level, RecipeForChoice("cube", 3, 4, 2).Code());

  std::vector<std::string> names{StaticLevelDat::level};
  for (int tries = 0; tries < 30 && !inst().list; ++tries) {
    Tap(ps.maker->tryAnotherButton);
    ASSERT_TRUE(ps.maker->WaitUntilMade());
    h->Step();
    names.push_back(StaticLevelDat::level);
    EXPECT_NE(names.back(), names[names.size() - 2]) << "each try is another puzzle";
  }
  ASSERT_NE(inst().list, nullptr);
  EXPECT_FALSE(ps.maker->failedCard->ActiveSelf());
  EXPECT_EQ(Bytes(*inst().list), Bytes(*PuzzleRecipe::FromCode(names.back()).Generate()))
      << "the code names the puzzle on screen";
}

TEST_F(MakerTest, TwoGeneratedPuzzlesAreRecordedUnderTwoNames) {
  Random::Seed(8);
  Load(Generated(PuzzleShape::Cube, 3, 4));
  const std::string first = StaticLevelDat::level;
  ASSERT_NE(inst().list, nullptr);
  Load(Generated(PuzzleShape::Cube, 3, 4));
  const std::string second = StaticLevelDat::level;
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) EXPECT_EQ(name.rfind("C3-4-", 0), 0u) << name;
}

}  // namespace
}  // namespace knotwork::game::testing

namespace knotwork::game::testing {
namespace {

TEST(ChooseWithinOffers, FillsInTheUsualChoiceAndMovesOneTheShapeDoesNotOffer) {
  struct Case {
    PuzzleShape shape;
    int size, colors;
    int wantSize, wantColors;
  };
  const Case cases[] = {
      {PuzzleShape::Sphere, 0, 0, 2, 4},  // the ball's usual: it opened blank at size 3 with 4 colours
      {PuzzleShape::Sphere, 3, 4, 3, 6},  // too few colours for a ball of 3 to have one solution
      {PuzzleShape::Cube, 9, 0, 4, 8},    // the largest cube offered, with its usual colours
      {PuzzleShape::Cube, 3, 4, 3, 4},    // offered: left alone
      {PuzzleShape::Plane, 1, 50, 3, 3},
  };
  for (const Case& c : cases) {
    GeneratorOptions g;
    g.shape = c.shape;
    g.size = c.size;
    g.colors = c.colors;
    ChooseWithinOffers(g);
    EXPECT_EQ(g.size, c.wantSize) << PuzzleShapeName(c.shape) << " " << c.size << " " << c.colors;
    EXPECT_EQ(g.colors, c.wantColors) << PuzzleShapeName(c.shape) << " " << c.size << " " << c.colors;
    EXPECT_NO_THROW(RecipeForChoice(PuzzleShapeName(g.shape), g.size, g.colors, 1).Generate());
  }
}

}  // namespace
}  // namespace knotwork::game::testing
