// The menu's bar of further ways to play, through real taps and keys: the
// daily puzzle with its state and streak, a puzzle opened by its code, the
// time trial's shapes with their best runs, and the statistics page after
// some play. The levels are the small fixture of tests/game.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "game/build_indices.h"
#include "game/daily_puzzle.h"
#include "game/main_menu_scene.h"
#include "game/menu_extras.h"
#include "game/play_record.h"
#include "game/scenes.h"
#include "game/time_trial.h"
#include "generation/recipe.h"
#include "progress/level_catalog.h"
#include "menu_fixture.h"

namespace knotwork::game::testing {
namespace {

class MenuExtrasGame : public MenuGameTest {
 protected:
  // The program started as far as the main menu.
  void StartGame(Vector2Int screen = {1080, 1920}) {
    MenuGameTest::StartGame({}, true, screen);
    ASSERT_EQ(Scene(), kMainMenuBuildIndex);
  }
  // A tap on a control that is on screen.
  void TapOn(const std::string& name, int frames = 3) {
    if (engine::SceneObject* o = h->GetScene().FindObject(name))
      EXPECT_TRUE(o->ActiveInHierarchy()) << name << " is not on screen";
    MenuGameTest::TapOn(name, frames);
  }
  void BackToMenu() {
    h->PressKey(engine::Key::Escape);
    ASSERT_TRUE(h->StepUntil([&] { return Scene() == kMainMenuBuildIndex; }, 20));
    h->Step(2);
  }
  static bool Showing(engine::SceneObject* page) { return page && page->ActiveInHierarchy(); }
  std::string Cell(const std::string& shape, const char* column) {
    engine::SceneObject* row = CurrentMenuExtras().statsPage->FindChild("Table")->FindChild("Row " + shape);
    return row ? row->FindChild(column)->GetComponent<engine::Text>()->text : "(no row)";
  }
};

TEST_F(MenuExtrasGame, TheDailyPuzzleOpensFromTheMenuAndItsWinShowsThereWithTheStreak) {
  StartGame();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(CurrentMenuExtras().dailyDetail->text, "Streak 0");

  TapOn("Daily", 1);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(StaticLevelDat::level, DailyCode(TodayUtc()));
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(h->StepUntil([&] { return pi.gameController->HasWon(); }, 120));

  BackToMenu();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(CurrentMenuExtras().dailyDetail->text, "Solved · streak 1");
  EXPECT_EQ(CurrentMenuExtras().dailyButton->Object()->FindChild("Icon")->GetComponent<engine::Image>()->sprite, "tick");

  // The win is on the statistics page: the shape's count and a time, and
  // the streak.
  TapOn("Statistics");
  ASSERT_TRUE(Showing(CurrentMenuExtras().statsPage));
  const std::string shape = CanonicalShapeName(DailyRecipe(TodayUtc()).Shape());
  EXPECT_EQ(Cell(shape, "Won"), "1");
  EXPECT_NE(Cell(shape, "Best"), "-");
  EXPECT_NE(CurrentMenuExtras().statsFoot->text.find("Daily streak  1 day"), std::string::npos)
      << CurrentMenuExtras().statsFoot->text;

  // Endless afterwards makes its own puzzle, not the daily one again.
  TapOn("Close Page");
  TapOn("Endless");
  TapOn("Play", 1);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_NE(StaticLevelDat::level, DailyCode(TodayUtc()));
}

TEST_F(MenuExtrasGame, ACodeTypedOnTheKeypadOrTheKeyboardOpensItsPuzzleAndABadOneSaysWhy) {
  StartGame();
  ASSERT_FALSE(HasFatalFailure());
  const std::string good = RecipeForChoice("plane", 5, 4, 77).Code();
  std::string bad = good;
  bad.back() = bad.back() == 'A' ? 'B' : 'A';  // a check letter mistyped

  TapOn("Code");
  ASSERT_TRUE(Showing(CurrentMenuExtras().codePage));
  EXPECT_FALSE(CurrentMenuExtras().codeOpen->IsInteractable()) << "nothing typed yet";
  for (char ch : bad) TapOn(std::string("Key ") + ch, 2);
  TapOn("Key 7", 2);
  TapOn("Erase", 2);  // takes the extra 7 back
  auto* extras = h->GetScene().FindObjectOfType<MenuExtrasController>();
  ASSERT_NE(extras, nullptr);
  EXPECT_EQ(extras->Typed(), bad);
  EXPECT_EQ(CurrentMenuExtras().codeTyped->text, bad);
  TapOn("Open Code");
  EXPECT_EQ(Scene(), kMainMenuBuildIndex) << "a bad code opens nothing";
  std::string shown = CurrentMenuExtras().codeProblem->text;
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  EXPECT_EQ(shown, PuzzleCodeProblem(bad));

  // The keyboard: erase the bad one, type the good one, Enter.
  for (size_t i = 0; i < bad.size(); ++i) h->PressKey(engine::Key::Backspace);
  h->Step(1);
  EXPECT_EQ(extras->Typed(), "");
  EXPECT_EQ(CurrentMenuExtras().codeProblem->text, "") << "the reason goes once the code changes";
  for (char ch : good) {
    const engine::Key key = ch == '-'  ? engine::Key::Minus
                            : ch <= '9' ? static_cast<engine::Key>(static_cast<int>(engine::Key::Num0) + (ch - '0'))
                                        : static_cast<engine::Key>(static_cast<int>(engine::Key::A) + (ch - 'A'));
    h->PressKey(key);
  }
  h->Step(1);
  EXPECT_EQ(extras->Typed(), good);
  h->PressKey(engine::Key::Enter);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(StaticLevelDat::level, good);
  EXPECT_EQ(ps.code, good);
}

TEST_F(MenuExtrasGame, TheBackKeyClosesAnOpenPageAndLeavesTheMenuThere) {
  StartGame();
  ASSERT_FALSE(HasFatalFailure());
  for (const char* entry : {"Code", "Time Trial", "Statistics"}) {
    TapOn(entry);
    engine::SceneObject* bar = CurrentMenuExtras().bar;
    EXPECT_TRUE(Showing(CurrentMenuExtras().codePage) || Showing(CurrentMenuExtras().trialPage) ||
                Showing(CurrentMenuExtras().statsPage))
        << entry;
    h->PressKey(engine::Key::Escape);
    h->Step(2);
    EXPECT_FALSE(h->GetEngine().QuitRequested()) << entry;
    EXPECT_FALSE(Showing(CurrentMenuExtras().codePage) || Showing(CurrentMenuExtras().trialPage) ||
                 Showing(CurrentMenuExtras().statsPage))
        << entry;
    EXPECT_TRUE(bar->ActiveInHierarchy());
  }
  // And the page's own back button.
  TapOn("Statistics");
  TapOn("Close Page");
  EXPECT_FALSE(Showing(CurrentMenuExtras().statsPage));
}

TEST_F(MenuExtrasGame, TheTimeTrialPageShowsEachShapesBestAndStartsARunOnTheTappedOne) {
  TimeTrialRecord record;
  record.Offer("cube", 4);
  record.Save();
  StartGame();
  ASSERT_FALSE(HasFatalFailure());
  TapOn("Time Trial");
  ASSERT_TRUE(Showing(CurrentMenuExtras().trialPage));
  const auto& offers = ShapeOffers();
  ASSERT_EQ(CurrentMenuExtras().trialBests.size(), offers.size());
  for (size_t i = 0; i < offers.size(); ++i)
    EXPECT_EQ(CurrentMenuExtras().trialBests[i]->text, offers[i].shape == "cube" ? "Best 4" : "No run yet") << offers[i].shape;

  TapOn("Trial plane", 1);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(CurrentTimeTrial().active);
  EXPECT_EQ(CurrentTimeTrial().shape, "plane");
  EXPECT_EQ(PlaySceneSettings().generator.shape, PuzzleShape::Plane);
  EXPECT_NE(h->GetScene().FindObject("Time Trial"), nullptr) << "the run's clock is on the board";

  // Leaving to the menu ends the run: Endless afterwards is no trial.
  BackToMenu();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(CurrentTimeTrial().active);
}

TEST_F(MenuExtrasGame, StatisticsCountLevelsPerShapeAndHintsUsedAcrossARestart) {
  StartGame();
  ASSERT_FALSE(HasFatalFailure());
  TapOn("Continue", 1);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(StaticLevelDat::level, "Cube_1");
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(h->StepUntil([&] { return pi.gameController->HasWon(); }, 120));
  BackToMenu();
  ASSERT_FALSE(HasFatalFailure());
  // A hint spent on a puzzle left unsolved counts too.
  TapOn("Daily", 1);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  const int hints = pi.hintSystem->Hints();
  ASSERT_GT(hints, 0);
  Tap(pi.hintButton);
  h->Step(3);
  ASSERT_EQ(pi.hintSystem->Hints(), hints - 1);

  StartGame();  // the program again, on the same files
  ASSERT_FALSE(HasFatalFailure());
  TapOn("Statistics");
  int cubeLevels = 0;
  for (const LevelPack& p : LevelCatalog::Shared().Packs())
    if (CanonicalShapeName(p.shape) == "cube") cubeLevels += static_cast<int>(p.levels.size());
  EXPECT_EQ(Cell("cube", "Levels"), "1/" + std::to_string(cubeLevels));
  EXPECT_EQ(Cell("cube", "Won"), "1");
  EXPECT_NE(Cell("cube", "Best"), "-");
  EXPECT_EQ(Cell("torus", "Won"), "0");
  EXPECT_EQ(Cell("torus", "Best"), "-");
  EXPECT_NE(CurrentMenuExtras().statsFoot->text.find("Hints used  1"), std::string::npos)
      << CurrentMenuExtras().statsFoot->text;
}

// Every control of every page lies on the screen, upright and side by side
// (a narrow phone too), and is at least a thumb wide.
TEST_F(MenuExtrasGame, EveryPageFitsTheScreenInBothOrientations) {
  for (const Vector2Int screen : {Vector2Int{1080, 1920}, Vector2Int{1170, 2532}, Vector2Int{1920, 1080}}) {
    StartGame(screen);
    ASSERT_FALSE(HasFatalFailure());
    const float thumb = 48.0f * static_cast<float>(std::min(screen.x, screen.y)) / 390.0f;  // 48 points on a phone
    auto check = [&](const engine::SceneObject* o, const std::string& what) {
      Vector3 corners[4];
      o->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
      const Vector2 lo(corners[0]), hi(corners[2]);
      EXPECT_TRUE(lo.x >= -0.5f && lo.y >= -0.5f && hi.x <= screen.x + 0.5f && hi.y <= screen.y + 0.5f)
          << what << " leaves the " << screen.x << "x" << screen.y << " screen";
      EXPECT_GE(std::min(hi.x - lo.x, hi.y - lo.y), thumb * 0.98f) << what << " is too small to tap";
    };
    const MenuExtras& m = CurrentMenuExtras();
    for (engine::Button* b : {m.dailyButton, m.codeButton, m.trialButton, m.statsButton}) check(b->Object(), "a bar tile");
    TapOn("Code");
    for (engine::Button* k : m.codeKeys) check(k->Object(), "a key");
    check(m.codeErase->Object(), "Delete");
    check(m.codeOpen->Object(), "Open");
    h->PressKey(engine::Key::Escape);
    h->Step(2);
    TapOn("Time Trial");
    for (engine::Button* b : m.trialShapes) check(b->Object(), "a time trial shape");
    h->PressKey(engine::Key::Escape);
    h->Step(2);
    TapOn("Statistics");
    check(m.statsFoot->Object(), "the daily and hint lines");
    check(m.statsTable->Object()->Parent(), "the table");
  }
}

// The record on its own: best times kept, and a damaged file moved aside
// rather than lost or written over.
TEST_F(MenuExtrasGame, ThePlayRecordKeepsTheBestTimeAndSetsADamagedFileAside) {
  PlayRecord r;
  EXPECT_TRUE(r.Won("ball", 42.04f));
  EXPECT_FALSE(r.Won("sphere", 50)) << "one shape under both names";
  EXPECT_TRUE(r.Won("sphere", 12.5f));
  r.HintUsed();
  r.Save();
  const PlayRecord back = PlayRecord::Load();
  EXPECT_EQ(back.Of("ball").won, 3);
  EXPECT_FLOAT_EQ(back.Of("ball").bestSeconds, 12.5f);
  EXPECT_EQ(back.HintsUsed(), 1);
  EXPECT_EQ(TimeText(12.5f), "12.5 s");
  EXPECT_EQ(TimeText(65), "1:05");

  { std::ofstream(PlayRecord::DefaultPath()) << "record 1\nhints x\n"; }
  const PlayRecord fresh = PlayRecord::Load();
  EXPECT_EQ(fresh.HintsUsed(), 0);
  EXPECT_TRUE(std::filesystem::exists(PlayRecord::DefaultPath() + ".damaged"));
}

}  // namespace
}  // namespace knotwork::game::testing
