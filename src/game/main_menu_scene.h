#pragma once
// The main menu, laid out for an upright phone first (and side by side in
// landscape and on a wide window):
//
//   the game's title
//   "Continue"        opens the first open level not yet won
//   the packs         one tile per shape with its drawn icon and progress
//                     ("7/24"), and "Endless"
//   the chosen pack   its name and progress over a scrolling grid of its
//                     levels (locked, open or won, up to three stars),
//                     brought to the first level not yet won
//   or Endless        shape, size and colours to choose, and "Play"
//
// The back key closes the endless choice, else leaves the game where the
// platform can (the desktop).
#include <string>
#include <vector>

#include "core/event.h"
#include "engine/component.h"
#include "game/widget_kit.h"

namespace knotwork {

namespace engine {
class Button;
class RectTransform;
class ScrollView;
class SceneObject;
class Scene;
class Text;
}  // namespace engine
class LevelBehaviour;
class LevelScriptableObject;
struct LevelPack;

namespace game {

struct MenuSettings {
  // Whether the back key on the menu ends the game (a desktop window: yes;
  // a browser page leaves by its own back gesture).
  bool backQuits = true;
};
MenuSettings& MainMenuSettings();

// The menu's parts, for tests and the debug query.
struct MainMenu {
  engine::Button* continueButton = nullptr;
  engine::Text* continueDetail = nullptr;  // which level "Continue" opens
  std::vector<engine::Button*> packButtons;  // by pack, in manifest order
  engine::Button* endlessButton = nullptr;
  engine::Text* headerTitle = nullptr;
  engine::Text* headerProgress = nullptr;
  engine::ScrollView* levels = nullptr;
  engine::RectTransform* levelsContent = nullptr;
  std::vector<LevelBehaviour*> entries;  // the chosen pack's, in chain order
  engine::SceneObject* endlessPanel = nullptr;
  engine::Text* endlessShape = nullptr;
  engine::Text* endlessSize = nullptr;
  engine::Text* endlessColors = nullptr;
  engine::Button* shapePrevious = nullptr;
  engine::Button* shapeNext = nullptr;
  engine::Button* sizeLess = nullptr;
  engine::Button* sizeMore = nullptr;
  engine::Button* colorsLess = nullptr;
  engine::Button* colorsMore = nullptr;
  engine::Button* playButton = nullptr;
  engine::Text* message = nullptr;  // a short notice near the bottom
};

// Runs the menu: pack choice, the endless choice, the back key, notices,
// and the portrait or landscape arrangement.
class MainMenuController : public engine::ComponentOf<MainMenuController> {
 public:
  MainMenu parts;

  void ChoosePack(int pack);
  void ShowEndless();
  void StepShape(int by);
  void StepSize(int by);
  void StepColors(int by);
  void PlayEndless();
  void Continue();
  void Notify(const std::string& text, float seconds = 3.0f);
  int ChosenPack() const;

  // Wired by the set-up: where each part goes upright and side by side.
  struct Arranged {
    engine::RectTransform* rect;
    kit::Place portrait, landscape;
  };
  std::vector<Arranged> arrangement;

 protected:
  void OnStart() override;
  void EachFrame() override;
  void OnDestroy() override;

 private:
  void BuildGrid(const LevelPack& pack);
  void ShowEndlessChoice();
  void ShowPackTiles();
  void Arrange(bool landscape);
  engine::Routine HideMessageLater(float seconds);
  engine::FreshOnCopy<Subscription> loadFailed_;
  int arranged_ = -1;
  engine::RoutineId messageRoutine_ = 0;
};

void SetUpMainMenu(engine::Scene& scene, MainMenu* out = nullptr);
// Forgets the pack and the endless choice the menu keeps while the game
// runs, as at the start of a new run.
void ForgetMenuChoices();
MainMenu& CurrentMainMenu();

}  // namespace game
}  // namespace knotwork
