// The game as a player meets it: the start scene, the main menu with its
// packs and levels, a level opened from the menu, won, followed by the next
// one, back to the menu, and a restart of the program on the same files.
// The levels are a small fixture (tests/game/fixture_assets/levels).
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "game/build_indices.h"
#include "game/main_menu_scene.h"
#include "game/scenes.h"
#include "generation/recipe.h"
#include "progress/level_behaviour.h"
#include "progress/level_catalog.h"
#include "progress/level_name_text.h"
#include "progress/level_scriptable_object.h"
#include "menu_fixture.h"

namespace knotwork::game::testing {
namespace {

// Runs the program from its start scene through the menu into levels and back, then checks the
// level assets, the level name label and the start scene on their own. In the MenuGame tests
// StartGame builds a new harness, TapOn presses controls by name, and WaitForPlay fetches ps and
// pi, so it has to come before SolveAll or a tap on a play button. StartGame clears the static
// state of the last run but leaves the files in the test's folder; progress written before it, or
// left by an earlier run, is what the menu then shows. The plain tests at the end have no such
// fixture and clean up static state themselves.
class MenuGame : public MenuGameTest {
 protected:
  // Searches the entries of the pack now shown, so that pack must be open. A miss records a
  // failure without stopping the test and returns null. Look entries up again after a scene change
  // rather than keeping the pointer.
  LevelBehaviour* Entry(const std::string& level) {
    // The cast is unchecked: it relies on the menu giving its entries LevelScriptableObject
    // assets.
    for (LevelBehaviour* e : CurrentMainMenu().entries)
      if (static_cast<LevelScriptableObject*>(e->level)->levelName == level) return e;
    ADD_FAILURE() << "no menu entry for " << level;
    return nullptr;
  }
  // Adds up three comparisons, each 0 or 1. The match is exact, so a star with a tint or a lower
  // alpha does not count.
  static int WhiteStars(const LevelBehaviour* e) {
    const engine::Color white{1, 1, 1, 1};
    return (e->star1->color == white) + (e->star2->color == white) + (e->star3->color == white);
  }
  static bool Shows(const engine::Image* symbol) { return symbol->Object()->ActiveInHierarchy(); }
  // Reads the button itself, not the lock symbol, so the tests check the two separately.
  static bool Open(const LevelBehaviour* e) { return e->button->IsInteractable(); }
};

TEST_F(MenuGame, FromAFreshInstallThroughTwoLevelsAndBackKeptOverARestart) {
  StartGame();
  ASSERT_EQ(Scene(), kMainMenuBuildIndex) << "the start scene leads to the menu";
  EXPECT_TRUE(h->GetEngine().Preferences().HasKey("TutorialPlayed"));
  EXPECT_TRUE(Open(Entry("Cube_1")));
  EXPECT_FALSE(Shows(Entry("Cube_1")->lockedSymbol));
  EXPECT_FALSE(Open(Entry("Cube_2")));
  EXPECT_TRUE(Shows(Entry("Cube_2")->lockedSymbol));

  // A locked level does not open.
  TapOn("Level Cube_2");
  EXPECT_EQ(Scene(), kMainMenuBuildIndex);

  // One frame is enough, because WaitForPlay does the waiting.
  TapOn("Continue", 1);
  WaitForPlay();
  // An ASSERT inside a helper returns from the helper alone. Without this check the test would run
  // on with play-scene pointers that may not be set.
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(StaticLevelDat::level, "Cube_1");
  EXPECT_EQ(h->GetScene().FindObject("Level Name")->GetComponent<engine::Text>()->text, "Level 1");
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  h->StepSeconds(2);
  ASSERT_TRUE(pi.gameController->HasWon());
  // The unlock record holds levels that were won, not levels that may be opened: Cube_2 opens
  // because Cube_1 is in it.
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked("Cube_1"));

  // Both levels run under the same scene index, so the index check in WaitForPlay cannot tell them
  // apart. The frames it steps afterwards and its new fetch of ps and pi bring in Cube_2.
  Tap(pi.nextButton);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(StaticLevelDat::level, "Cube_2");

  h->PressKey(engine::Key::Escape);
  h->Step(3);
  ASSERT_EQ(Scene(), kMainMenuBuildIndex);
  // Used before and after the restart, so it looks the entries up each time; the restart destroys
  // the harness they came from.
  auto checkMenu = [&](const char* when) {
    LevelBehaviour* first = Entry("Cube_1");
    LevelBehaviour* second = Entry("Cube_2");
    ASSERT_TRUE(first && second) << when;
    EXPECT_TRUE(Shows(first->solvedSymbol)) << when;
    EXPECT_GE(WhiteStars(first), 1) << when;
    EXPECT_EQ(WhiteStars(first), 3) << when << ": drawn along the solution, no colouring wasted";
    EXPECT_TRUE(Open(second)) << when;
    EXPECT_FALSE(Shows(second->solvedSymbol)) << when;
    // Cube_2 was opened but not won, so the level after it stays shut.
    EXPECT_FALSE(Open(Entry("Cube_3"))) << when;
    EXPECT_EQ(CurrentMainMenu().headerProgress->text, "1/3") << when;
  };
  checkMenu("after the game");

  // Both levels were opened from the menu's level assets.
  int loads = 0;
  // The fallback "" lets an event without a name be passed over instead of throwing.
  for (const auto& e : Recorded())
    if (e.value("name", "") == "LevelLoad") ++loads;
  EXPECT_EQ(loads, 2);

  // Static state is cleared here, so what the menu shows next has been read back from the files.
  StartGame();
  ASSERT_EQ(Scene(), kMainMenuBuildIndex);
  checkMenu("after a restart");
  EXPECT_EQ(CurrentMainMenu().continueDetail->text, "Cube 2");
}

TEST_F(MenuGame, TheFirstStartAsksAboutStatisticsOverTheMenu) {
  // Passing false leaves the consent preference unset, which is what brings up the question.
  StartGame({}, false);
  ASSERT_EQ(Scene(), kMainMenuBuildIndex);
  engine::SceneObject* question = Find("Statistics Question");
  ASSERT_NE(question, nullptr);
  // The question is in front: the menu under it takes no tap.
  TapOn("Continue");
  EXPECT_EQ(Scene(), kMainMenuBuildIndex);
  TapOn("Allow");
  EXPECT_FALSE(question->ActiveInHierarchy());
  // The default of -1 tells a missing answer from a stored 0.
  EXPECT_EQ(h->GetEngine().Preferences().GetInt(prefs::kAnalyticsConsent, -1), 1);
  TapOn("Continue", 1);
  WaitForPlay();
  EXPECT_EQ(StaticLevelDat::level, "Cube_1");
}

// Stars of a level's best result against its least number of colourings.
TEST_F(MenuGame, StarsFollowTheBestResult) {
  // The stars follow best against min: 20 of 20 gives three, 30 of 20 two, 50 of 20 one. A min of
  // 0 still gives one star, and no record gives none.
  struct Case {
    int best, min;  // -1: no record
    int stars;
  } cases[] = {{20, 20, 3}, {30, 20, 2}, {50, 20, 1}, {20, 0, 1}, {0, 0, 1}, {-1, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("best " + std::to_string(c.best) + " min " + std::to_string(c.min));
    // Drops the results held in memory as well as the file, so that one case cannot leak into the
    // next.
    KnotsColorizedSaveSystem::Unload();
    std::filesystem::remove(folder / "knotsColorized.save");
    // Only -1 skips the write. A best of 0 is a real record and earns its star.
    if (c.best >= 0) KnotsColorizedSaveSystem::NewKnotsColorized("Cube_1", c.best, c.min);
    StartGame();
    ASSERT_EQ(Scene(), kMainMenuBuildIndex);
    if (LevelBehaviour* e = Entry("Cube_1")) EXPECT_EQ(WhiteStars(e), c.stars);
  }
}

TEST_F(MenuGame, ContinueOpensTheFirstOpenLevelNotWonAndPacksShowTheirLevels) {
  // With the whole Cube pack won, the first open level not yet won is Plane_1, which is open as
  // the first of its pack.
  LevelUnlockedSystem::UnlockLevel("Cube_1");
  LevelUnlockedSystem::UnlockLevel("Cube_2");
  LevelUnlockedSystem::UnlockLevel("Cube_3");
  StartGame();
  EXPECT_EQ(CurrentMainMenu().continueDetail->text, "Plane 1");
  EXPECT_EQ(CurrentMainMenu().headerTitle->text, "Plane") << "the pack of the level Continue opens";

  TapOn("Pack Cube");
  EXPECT_EQ(CurrentMainMenu().headerTitle->text, "Cube");
  EXPECT_EQ(CurrentMainMenu().headerProgress->text, "3/3");
  ASSERT_EQ(CurrentMainMenu().entries.size(), 3u);
  for (LevelBehaviour* e : CurrentMainMenu().entries) EXPECT_TRUE(Shows(e->solvedSymbol));

  // The Cube pack is on view, yet Continue still goes to Plane_1: it follows progress, not the
  // pack being looked at.
  TapOn("Continue", 1);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(StaticLevelDat::level, "Plane_1");
}

TEST_F(MenuGame, AnUndecodableLevelFileKeepsTheMenuAndSaysSo) {
  // Works on a copy, so that the damaged level never reaches the shared fixture.
  const std::filesystem::path own = folder / "assets";
  std::filesystem::copy(kFixtureAssets, own, std::filesystem::copy_options::recursive);
  std::ofstream(own / "levels/Cube_1.bytes", std::ios::binary | std::ios::trunc) << "not a level";
  assets = own;
  StartGame();
  // Begins after the start, so the errors read below come from opening the level.
  LogCapture log;
  TapOn("Continue", 10);
  EXPECT_EQ(Scene(), kMainMenuBuildIndex);
  EXPECT_TRUE(CurrentMainMenu().message->Object()->ActiveInHierarchy());
  EXPECT_EQ(CurrentMainMenu().message->text, "Cube 1 could not be opened");
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_NE(log.Errors().back().find("Level Cube_1 could not be opened"), std::string::npos) << log.Errors().back();

  // The menu still works: another level opens.
  TapOn("Pack Plane");
  TapOn("Level Plane_1", 1);
  WaitForPlay();
  EXPECT_EQ(StaticLevelDat::level, "Plane_1");
}

TEST_F(MenuGame, AMissingOrDamagedManifestLeavesEndlessToPlay) {
  // The last two cases share a notice but differ in cause: "damaged" lacks a bracket and is not
  // valid TOML, while "leading zero" is valid TOML with a level number that is refused.
  struct Case {
    const char* name;
    const char* manifest;  // null: no file
    const char* notice;
  } cases[] = {
      {"missing", nullptr, "No level packs installed"},
      {"damaged", "[[packs]\nname = ", "The levels could not be read"},
      {"leading zero", "[[packs]]\nname = \"Cube\"\n[[packs.levels]]\nname = \"Cube_01\"\n", "The levels could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path own = folder / ("assets-" + std::string(c.name));
    std::filesystem::create_directories(own / "levels");
    if (c.manifest) std::ofstream(own / "levels/levels.toml") << c.manifest;
    assets = own;
    // Made before StartGame, because the manifest is read during the start.
    LogCapture log;
    StartGame();
    ASSERT_EQ(Scene(), kMainMenuBuildIndex);
    EXPECT_TRUE(CurrentMainMenu().endlessPanel->ActiveInHierarchy());
    EXPECT_EQ(CurrentMainMenu().message->text, c.notice);
    EXPECT_FALSE(log.Errors().empty());
  }
}

TEST_F(MenuGame, EndlessPlaysTheChosenPuzzleAndBackClimbsOneStepAtATime) {
  StartGame();
  TapOn("Endless");
  // A copy of the menu's pointers, good for this visit only. After the play scene the test asks
  // CurrentMainMenu() again.
  MainMenu m = CurrentMainMenu();
  ASSERT_TRUE(m.endlessPanel->ActiveInHierarchy());
  // From the cube to the plane, one bigger, one colour more.
  TapOn("Previous Shape");
  EXPECT_EQ(m.endlessShape->text, "Plane");
  const int size = std::stoi(m.endlessSize->text);
  const int colors = std::stoi(m.endlessColors->text);
  TapOn("More Size");
  TapOn("More Colours");
  EXPECT_EQ(m.endlessSize->text, std::to_string(size + 1));
  EXPECT_EQ(m.endlessColors->text, std::to_string(colors + 1));
  // The sizes end somewhere: the control stops there.
  for (int i = 0; i < 20; ++i) TapOn("More Size", 1);
  EXPECT_FALSE(m.sizeMore->IsInteractable());
  const int biggest = std::stoi(m.endlessSize->text);
  TapOn("Fewer Size");
  // One step back from the limit; the generator is expected to get this same size below.
  EXPECT_EQ(m.endlessSize->text, std::to_string(biggest - 1));

  Random::Seed(99);
  TapOn("Play", 1);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(PlaySceneSettings().generator.shape, PuzzleShape::Plane);
  EXPECT_EQ(PlaySceneSettings().generator.size, biggest - 1);
  EXPECT_EQ(StaticLevelDat::obj, nullptr);
  EXPECT_TRUE(pi.backButton->Object()->ActiveInHierarchy());

  // Play -> menu (still on the endless choice) -> the pack -> out.
  Tap(pi.backButton);
  h->Step(3);
  ASSERT_EQ(Scene(), kMainMenuBuildIndex);
  EXPECT_TRUE(CurrentMainMenu().endlessPanel->ActiveInHierarchy());
  // The first Escape closes the endless panel and the second asks to quit. The frames between them
  // let the first take effect.
  h->PressKey(engine::Key::Escape);
  h->Step(2);
  EXPECT_FALSE(CurrentMainMenu().endlessPanel->ActiveInHierarchy());
  EXPECT_FALSE(h->GetEngine().QuitRequested());
  h->PressKey(engine::Key::Escape);
  h->Step(2);
  EXPECT_TRUE(h->GetEngine().QuitRequested());
}

TEST_F(MenuGame, TwoGeneratedPuzzlesFromTheMenuRecordTwoNames) {
  StartGame();
  TapOn("Endless");
  TapOn("Previous Shape");  // the plane: every knot in view
  // Seeded once, outside the loop. Seeding before each puzzle could repeat the same draws and so
  // the same name.
  Random::Seed(5);
  TapOn("Play", 1);
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    WaitForPlay();
    ASSERT_FALSE(HasFatalFailure());
    // Taken before the tap on Next, which replaces it with the following puzzle's code.
    names.push_back(StaticLevelDat::level);
    SolveAll();
    ASSERT_FALSE(HasFatalFailure());
    h->StepSeconds(2);
    ASSERT_TRUE(pi.gameController->HasWon());
    Tap(pi.nextButton);  // another generated puzzle of the same choice
    h->Step(2);
  }
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  for (const std::string& n : names) {
    EXPECT_EQ(PuzzleRecipe::FromCode(n).Shape(), "plane") << n;  // a generated puzzle is named by its code
    EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked(n)) << n;
  }
}

TEST_F(MenuGame, TheLastLevelOfAPackLeadsBackToTheMenu) {
  // Plane_2 opens only once Plane_1 is recorded as won.
  LevelUnlockedSystem::UnlockLevel("Plane_1");
  StartGame();
  TapOn("Pack Plane");
  TapOn("Level Plane_2", 1);
  WaitForPlay();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(StaticLevelDat::level, "Plane_2");
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  h->StepSeconds(2);
  Tap(pi.nextButton);
  h->Step(3);
  EXPECT_EQ(Scene(), kMainMenuBuildIndex);
  EXPECT_EQ(CurrentMainMenu().headerProgress->text, "2/2");
}

TEST_F(MenuGame, TheGridScrollsToTheFirstLevelNotYetWon) {
  std::string manifest = "[[packs]]\nname = \"Big\"\nshape = \"torus\"\n";
  for (int i = 1; i <= 40; ++i) manifest += "[[packs.levels]]\nname = \"Big_" + std::to_string(i) + "\"\n";
  // Levels 1 to 27 of 40 are won, so Big_28 is the first one open and not won.
  for (int i = 1; i <= 27; ++i) LevelUnlockedSystem::UnlockLevel("Big_" + std::to_string(i));
  // The callback runs after StartGame has cleared the catalogue and before the start scene loads.
  // A manifest loaded any earlier would be lost.
  StartGame([&](engine::Engine& e) { ASSERT_TRUE(LevelCatalog::Shared().LoadText(e, kPlaySceneBuildIndex, manifest)); });
  // StartGame starts a new run; the catalogue is made again from the text.
  h->Step(2);
  // Corner 0 is the bottom left and corner 2 the top right. An entry counts when its full height
  // lies inside the viewport, with one unit of slack.
  auto visible = [&](const std::string& level) {
    Vector3 view[4], entry[4];
    CurrentMainMenu().levels->Viewport()->GetWorldCorners(view);
    Find("Level " + level)->GetComponent<engine::RectTransform>()->GetWorldCorners(entry);
    return entry[0].y >= view[0].y - 1 && entry[2].y <= view[2].y + 1;
  };
  EXPECT_TRUE(visible("Big_28"));
  // Shows that the grid did scroll, and not that everything fits at once.
  EXPECT_FALSE(visible("Big_1"));
  EXPECT_EQ(CurrentMainMenu().continueDetail->text, "Big 28");
}

}  // namespace

// The level assets on their own: open and won by the naming rule.
TEST(LevelAsset, OpenAndWonFollowTheNumberInItsName) {
  NewRunOfTheGame();
  struct Case {
    const char* asset;
    const char* recorded;  // won before, "" for none
    bool unlocked, solved;
  } cases[] = {
      {"Cube_1", "", true, false},        // position 1 is open on a fresh install
      {"Cube_2", "", false, false},
      {"Cube_2", "Cube_1", true, false},  // 2 opens once 1 is won
      {"Cube_2", "Cube_2", false, true},
      {"Pack_05", "Pack_4", true, false},  // a leading zero: the key has none
      {"Pack_05", "Pack_5", false, true},
      {"Pack_05", "Pack_05", false, false},
      {"A_B_3", "A_B_2", true, false},     // the last underscore counts
  };
  // The process id keeps test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("knotwork-level-asset-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ::setenv("KNOTWORK_DATA_DIR", dir.c_str(), 1);
    // Must follow the change of folder: records still in memory from the last case would otherwise
    // answer for this one.
    LevelUnlockedSystem::Unload();
    if (*c.recorded) LevelUnlockedSystem::UnlockLevel(c.recorded);
    LevelScriptableObject level;
    level.name = c.asset;
    // Being open looks at the number before, being solved at the number itself. Pack_05 is read as
    // 5, so it asks for Pack_4 and Pack_5, and a record named Pack_05 matches neither. Likewise
    // Cube_2 can be solved without being open.
    EXPECT_EQ(level.IsUnlocked(), c.unlocked) << c.asset << " after " << c.recorded;
    EXPECT_EQ(level.IsSolved(), c.solved) << c.asset << " after " << c.recorded;
  }
  LevelScriptableObject bad;
  // The whole part after the last underscore must be a number: "x", an empty part and "7b" all
  // throw, as does "Cube", which has no underscore.
  for (const char* name : {"Cube_x", "Cube_", "Cube_7b", "Cube"}) {
    bad.name = name;
    EXPECT_THROW(bad.IsUnlocked(), std::invalid_argument) << name;
    EXPECT_THROW(bad.IsSolved(), std::invalid_argument) << name;
  }
  bad.name = "12";  // no underscore: the whole name is the number
  EXPECT_FALSE(bad.IsUnlocked());
  LevelUnlockedSystem::Unload();
  ::unsetenv("KNOTWORK_DATA_DIR");
  std::filesystem::remove_all(dir);
}

TEST(LevelNameTextLabel, ShowsThePartAfterTheFirstUnderscore) {
  struct Case {
    const char* level;
    const char* shown;
  } cases[] = {{"Cube_7", "Level 7"}, {"A_B_3", "Level B_3"}, {"cube-4-5-1234", "Level cube-4-5-1234"}};
  // The label cuts at the first underscore, while the level assets use the last: A_B_3 shows B_3
  // here but is number 3 there. A name without an underscore is shown whole.
  for (const Case& c : cases) {
    engine::Harness h;
    // Set before the scene loads, so the label finds it when it starts.
    StaticLevelDat::level = c.level;
    engine::Text* text = nullptr;
    h.RegisterScene(0, "Label", [&](engine::Scene& s) {
      engine::SceneObject* o = s.CreateObject("Label");
      o->AddComponent<engine::RectTransform>();
      text = o->AddComponent<engine::Text>();
      o->AddComponent<LevelNameText>();
    });
    h.LoadScene(0);
    h.Step();
    EXPECT_EQ(text->text, c.shown);
  }
  StaticLevelDat::Clear();
}

TEST(StartScene, TheFirstStartTakesTheTutorialsTurnOnce) {
  engine::Harness h;
  RegisterScenes(h.GetEngine());
  // An empty scene under the tutorial's index is enough: the test asks only where the start scene
  // leads.
  h.RegisterScene(kTutorialSceneBuildIndex, "Tutorial", [](engine::Scene& s) { s.CreateObject("Tutorial"); });
  h.LoadScene(kStartSceneBuildIndex);
  h.Step(2);
  EXPECT_EQ(h.GetScene().BuildIndex(), kTutorialSceneBuildIndex);
  EXPECT_EQ(h.GetEngine().Preferences().GetInt("TutorialPlayed", 0), 1);
  // Same harness, so the preference just written is still there and the start scene goes on to the
  // menu.
  h.LoadScene(kStartSceneBuildIndex);
  h.Step(2);
  EXPECT_EQ(h.GetScene().BuildIndex(), kMainMenuBuildIndex);
  // The menu has used the shared catalogue, which outlives this harness.
  LevelCatalog::Shared().Clear();
}

}  // namespace knotwork::game::testing
