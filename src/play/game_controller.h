#pragma once
// Watches for the win and runs the win sequence once: the designer's win
// actions, input and camera off, the game interface swapped for the win
// screen, experience awarded with an animated bar that hands out hints for
// every experience level gained, the level recorded as won, the analytics
// event. It also lets finished lines pulse and leaves to the main menu on
// the back key (escape), during play and on the win screen.
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "engine/component.h"
#include "engine/handlers.h"

namespace knotwork {

namespace engine {
class PostProcessVolume;
class SceneObject;
class Text;
}  // namespace engine
class HintSystem;
class ILine;
class ProgressBar;
class RectRandomSpawner;

class GameController : public engine::ComponentOf<GameController> {
 public:
  // Designer-set.
  int mainSceneIndex = 0;
  engine::SceneObject* onWon = nullptr;  // the win screen
  engine::SceneObject* mesh = nullptr;   // shown or hidden by MeshButtonClick
  std::vector<engine::SceneObject*> disableOnWin;
  int xpPerKnot = 0;
  ProgressBar* progressBar = nullptr;
  engine::Handlers<> onWin;
  engine::Text* text = nullptr;  // "Level " and the experience level
  float xpIfLevelWasUnlocked = 0;
  float xpBarSpeed = 0;
  RectRandomSpawner* hintTextSpawner = nullptr;
  int hintsPerLevel = 0;
  HintSystem* hintSystem = nullptr;
  bool SpawnHintsTexts = false;
  engine::PostProcessVolume* volume = nullptr;

  // Never raised; kept for whoever wants to listen.
  [[nodiscard]] Subscription SubscribeGameWon(std::function<void()> handler) {
    return gameWon.Subscribe(std::move(handler));
  }

  void CheckWin();
  void Won();
  void GiveXP();
  void Fill(float start, int currentLevel);
  void GiveHints();
  void FireWonEvent();
  void StartScalingONLine(std::shared_ptr<ILine> line);
  void Leave();
  void MeshButtonClick();
  void EnableDepthOfField();
  void DisableDepthOfField();
  void StartSpawningHintTexts(int hints);

  bool HasWon() const { return won; }

 protected:
  void OnStart() override;
  void EachFrame() override;
  void OnDestroy() override;
  void AfterClone(const engine::CloneMap& map) override;

 private:
  engine::Routine SpawnHintTexts(int hints);
  engine::FreshOnCopy<Event<>> gameWon;
  bool won = false;
  engine::FreshOnCopy<Subscription> colorized_, lineFinished_;
};

}  // namespace knotwork
