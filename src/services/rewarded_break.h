#pragma once
// The local advertising service's "ad": a full-screen break over the game
// for a few seconds. Coloured knots circle slowly round a countdown; a bar
// fills as the time runs. The close control (top right) ends the break at
// any time: before the countdown is over the view counts as skipped, after
// it as completed, and then a "Collect" button offers the same. While the
// break is up the game beneath reads no input (Engine::HoldSceneInput), and
// the break's backdrop takes every press meant for the controls below.
#include <functional>
#include <vector>

#include "core/vector.h"
#include "engine/component.h"
#include "services/advertisement_service.h"

namespace knotwork {

namespace engine {
class Button;
class Canvas;
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace engine

class RewardedBreak : public engine::ComponentOf<RewardedBreak> {
 public:
  float seconds = 5;
  // Told once how the break ended; Undetermined when it is torn down
  // without being closed (the scene changed under it).
  std::function<void(AdsShowCompletionState)> onClosed;

  // Puts a break on top of everything in `scene`.
  static RewardedBreak* Open(engine::Scene& scene, float seconds, bool testMode,
                             std::function<void(AdsShowCompletionState)> onClosed);

  float Elapsed() const { return elapsed_; }
  bool Over() const { return elapsed_ >= seconds; }
  // The close control: skipped before the end, completed after.
  void Close();

  engine::Button* closeButton = nullptr;
  engine::Button* collectButton = nullptr;
  engine::Text* countdown = nullptr;
  engine::Text* status = nullptr;
  engine::Image* tick = nullptr;
  engine::Image* bar = nullptr;
  engine::SceneObject* skipNote = nullptr;
  std::vector<engine::RectTransform*> orbit;

 protected:
  void OnCreation() override;
  void EachFrame() override;
  void OnDestroy() override;

 private:
  // Upright: everything in one column; on its side: the knots on the left,
  // the words and controls on the right. Again whenever the screen changes.
  void Arrange();
  void Show();
  void Report(AdsShowCompletionState state);
  engine::Canvas* canvas_ = nullptr;
  engine::RectTransform* title_ = nullptr;
  engine::RectTransform* subtitle_ = nullptr;
  engine::RectTransform* glow_ = nullptr;
  engine::RectTransform* track_ = nullptr;
  engine::RectTransform* testMode_ = nullptr;
  Vector2 orbitCentre_{0};
  Vector2 arrangedFor_{0};
  float elapsed_ = 0;
  bool reported_ = false;
  bool holding_ = false;
};

}  // namespace knotwork
