#pragma once
// The main menu's bar of further ways to play, along the foot of an upright
// phone (under the packs side by side):
//
//   "Daily"       today's daily puzzle, whether it is solved and the streak
//   "Code"        a page with the code being typed, an on-screen keypad of
//                 the code's letters (typed keys work too), "Open"; a code
//                 that opens nothing says why
//   "Time trial"  a page of the shapes, each with its best run; a tap
//                 starts a run on it
//   "Statistics"  a page of what the player has done: levels solved per
//                 pack and puzzles per shape, best times, the daily streak,
//                 hints used
//
// The pages lie over the whole menu; their back button, or the back key,
// closes them.
#include <string>
#include <vector>

#include "engine/component.h"

namespace knotwork {
namespace engine {
class Button;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class MainMenuController;

struct MenuExtras {
  engine::SceneObject* bar = nullptr;
  engine::Button* dailyButton = nullptr;
  engine::Text* dailyDetail = nullptr;  // "Solved · 3 days" or "Not yet · 2 days"
  engine::Button* codeButton = nullptr;
  engine::Button* trialButton = nullptr;
  engine::Button* statsButton = nullptr;

  engine::SceneObject* codePage = nullptr;
  engine::Text* codeTyped = nullptr;
  engine::Text* codeProblem = nullptr;
  engine::Button* codeOpen = nullptr;
  engine::Button* codeErase = nullptr;
  std::vector<engine::Button*> codeKeys;  // one per character of the keypad

  engine::SceneObject* trialPage = nullptr;
  std::vector<engine::Button*> trialShapes;  // in menu order (ShapeOffers)
  std::vector<engine::Text*> trialBests;

  engine::SceneObject* statsPage = nullptr;
  engine::Text* statsTable = nullptr;
  engine::Text* statsFoot = nullptr;
};

class MenuExtrasController : public engine::ComponentOf<MenuExtrasController> {
 public:
  MenuExtras parts;
  MainMenuController* menu = nullptr;

  void PlayDaily();
  void OpenCodePage();
  void Type(char c);
  void Erase();
  void OpenCode();
  void OpenTrialPage();
  void StartTrial(const std::string& shape);
  void OpenStatsPage();
  // Closes the page that is open; false when none was.
  bool ClosePage();
  bool PageOpen() const;
  const std::string& Typed() const { return typed_; }

 protected:
  void OnStart() override;
  void EachFrame() override;

 private:
  void ShowDaily();
  void ShowTyped();
  void ShowPage(engine::SceneObject* page);
  std::string typed_;
};

// Puts the bar and its pages on the menu (`root`, the menu's canvas) and
// returns them; `landscape` receives where the bar goes side by side.
MenuExtras& AddMenuExtras(engine::Scene& s, engine::SceneObject* root, MainMenuController* menu);
MenuExtras& CurrentMenuExtras();
// The back key on the menu: closes an open page first (true then).
bool CloseMenuExtrasPage(engine::Scene& s);

// The characters the code keypad offers, in its order.
extern const char kCodeKeys[];

}  // namespace game
}  // namespace knotwork
