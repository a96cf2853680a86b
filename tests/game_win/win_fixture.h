#pragma once
// The whole game headless: the play scene with its interface, a data folder
// of the test's own (so a test can restart the game on the same files), the
// run-wide state reset as a new run of the game has it, and a main menu
// stand-in where the back key leads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../game/play_scene_fixture.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "game/play_interface.h"
#include "core/log.h"
#include "generation/recipe.h"
#include "play/game_controller.h"
#include "play/win_screen.h"
#include "progress/fill_stars_level_finsihed.h"
#include "services/hints_analytics.h"
#include "ui/progress_bar.h"
#include "ui/rect_random_spawner.h"
#include "ui/scale_over_time.h"
#include "play/static_level_dat.h"
#include "progress/hint_connector.h"
#include "progress/hint_system.h"
#include "progress/knots_colorized_save_system.h"
#include "progress/level_unlocked_system.h"
#include "progress/xp_save_system.h"
#include "services/analytics_manager.h"
#include "services/initialize_analytics.h"
#include "services/local_advertisement_service.h"
#include "services/local_analytics_service.h"
#include "settings/preference_keys.h"

namespace knotwork::game::testing {

inline void NewRunOfTheGame() {
  LevelUnlockedSystem::Unload();
  KnotsColorizedSaveSystem::Unload();
  AnalyticsManager::Reset();
  InitializeAnalytics::analyticsConsentChecked = false;
  AnalyticsService::Set(std::make_shared<LocalAnalyticsService>());
  AdvertisementService::Set(std::make_shared<LocalAdvertisementService>());
}

class WinTest : public PlaySceneTest {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    folder = std::filesystem::temp_directory_path() /
             ("knotwork-game-win-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("KNOTWORK_DATA_DIR", folder.c_str(), 1);
    NewRunOfTheGame();
    StaticLevelDat::Clear();
    StaticLevelDat::level = "Plane_1";
  }
  void TearDown() override {
    h.reset();
    NewRunOfTheGame();
    StaticLevelDat::Clear();
    AnalyticsService::Set(nullptr);
    ::unsetenv("KNOTWORK_DATA_DIR");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // A generated plane: flat and seen straight on, so every knot is in reach.
  void LoadPlane(uint32_t seed, int size = 5, int colors = 4) {
    this->seed = seed;
    Random::Seed(seed);
    PlaySceneOptions options = Generated(PuzzleShape::Plane, size, colors);
    options.generator.seed = seed;
    LoadGame(options);
  }
  // The name a generated plane is recorded under: its puzzle code.
  static std::string PlaneCode(uint32_t seed, int size = 5, int colors = 4) {
    return RecipeForChoice("plane", size, colors, seed).Code();
  }
  // The play scene as the game registers it, beside a stand-in main menu.
  void LoadGame(PlaySceneOptions options, Vector2Int screen = {1080, 1920},
                const std::function<void(engine::Engine&)>& before = {}) {
    h = std::make_unique<engine::Harness>(screen);
    // The player said yes to play statistics on an earlier start.
    h->GetEngine().Preferences().SetInt(prefs::kAnalyticsConsent, 1);
    if (before) before(h->GetEngine());
    h->RegisterScene(kMainMenuBuildIndex, "Menu", [](engine::Scene& s) { s.CreateObject("Menu"); });
    h->RegisterScene(kPlaySceneBuildIndex, "Play", [this, options](engine::Scene& s) { SetUpPlayScene(s, options, &ps); });
    h->LoadScene(kPlaySceneBuildIndex);
    h->Step();
    WaitForPuzzle();
    pi = CurrentPlayInterface();
    level = StaticLevelDat::level;
  }
  // Draws every colour's solution line; the last one wins.
  void SolveAll() {
    for (int c = 1; c <= list().MaxColor(); ++c) {
      DrawSolution(c, false);
      if (HasFatalFailure()) return;
    }
  }
  // The first `knots` knots of colour c's solution, from its start end, in
  // one stroke (1 colours nothing but the end knot's own selection).
  void DrawPart(int c, size_t knots) {
    std::vector<int> path = SolutionPath(c);
    path.resize(std::min(path.size(), knots));
    Stroke(path);
  }
  int NonEndKnots() { return static_cast<int>(list().knots.size()) - 2 * list().MaxColor(); }
  int Interior(int c) { return static_cast<int>(SolutionPath(c).size()) - 2; }

  // Screen point of a widget's centre, as a finger would find it.
  Vector2 ScreenCentre(const engine::SceneObject* widget) {
    Vector3 corners[4];
    widget->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
    return Vector2((corners[0] + corners[2]) * 0.5f);
  }
  void Tap(const engine::Button* button) { h->Tap(ScreenCentre(button->Object())); }

  static std::vector<nlohmann::json> Recorded() {
    std::vector<nlohmann::json> out;
    std::ifstream in(LocalAnalyticsService::EventsFile());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  bool Lit(int star) {
    return pi.star[star]->GetComponent<engine::Image>()->color == pi.stars->starEnabledMaterial->color;
  }

  std::filesystem::path folder;
  std::string level;  // the loaded puzzle's name in the progress stores
  uint32_t seed = 0;
  PlayInterface pi;
};

}  // namespace knotwork::game::testing
