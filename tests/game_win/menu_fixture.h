#pragma once
// The game as the program starts it: its own scenes from the start scene
// on, over the small level fixture (tests/game/fixture_assets/levels), with
// taps on named controls and a fresh run of the program between tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "game/build_indices.h"
#include "game/main_menu_scene.h"
#include "game/scenes.h"
#include "game/time_trial.h"
#include "progress/level_catalog.h"
#include "win_fixture.h"

namespace knotwork::game::testing {

inline const std::filesystem::path kFixtureAssets =
    std::filesystem::path(KNOTWORK_SOURCE_DIR) / "tests/game/fixture_assets";

class MenuGameTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    NewRun();
  }
  void TearDown() override {
    NewRun();
    WinTest::TearDown();
  }
  static void NewRun() {
    NewRunOfTheGame();
    StaticLevelDat::Clear();
    LevelCatalog::Shared().Clear();
    ForgetMenuChoices();
    PlaySceneSettings() = PlaySceneOptions{};
    CurrentTimeTrial() = TimeTrialRun{};
  }

  // Starts the program: the game's own scenes, the start scene first. The
  // preference file and the data folder outlive a restart.
  void StartGame(const std::function<void(engine::Engine&)>& before = {}, bool statisticsAnswered = true,
                 Vector2Int screen = {1080, 1920}) {
    h.reset();
    NewRun();
    engine::EngineOptions options;
    options.screenSize = screen;
    options.assetsFolder = assets;
    options.preferencesFile = folder / "preferences.toml";
    h = std::make_unique<engine::Harness>(options);
    // The player said yes to play statistics on an earlier start.
    if (statisticsAnswered) h->GetEngine().Preferences().SetInt(prefs::kAnalyticsConsent, 1);
    RegisterScenes(h->GetEngine());
    if (before) before(h->GetEngine());
    h->LoadScene(kStartSceneBuildIndex);
    h->Step(3);
  }
  int Scene() { return h->GetScene().BuildIndex(); }

  engine::SceneObject* Find(const std::string& name) {
    engine::SceneObject* o = h->GetScene().FindObject(name);
    EXPECT_NE(o, nullptr) << "nothing called '" << name << "' on screen";
    return o;
  }
  // A finger on the control's middle, then a few frames for what follows.
  void TapOn(const std::string& name, int frames = 3) {
    if (engine::SceneObject* o = Find(name)) h->Tap(ScreenCentre(o));
    h->Step(frames);
  }
  // Waits until the play scene has its puzzle, and takes its parts.
  void WaitForPlay() {
    ASSERT_TRUE(h->StepUntil([&] { return Scene() == kPlaySceneBuildIndex; }, 20));
    h->Step(2);
    ps = CurrentPlayScene();
    WaitForPuzzle();  // a generated one is made off the frame
    ps = CurrentPlayScene();
    pi = CurrentPlayInterface();
    ASSERT_NE(ps.instantiator->list, nullptr);
  }

  std::filesystem::path assets = kFixtureAssets;
};

}  // namespace knotwork::game::testing
