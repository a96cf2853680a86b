#pragma once
// Makes the play scene's generated puzzle away from the frame and hands it
// to the instantiator when it is ready. While it works the scene plays on:
// after a short delay a card says "Making a puzzle…" with a Cancel control;
// when no puzzle comes (the recipe cannot be met, or the player cancelled)
// a card says so and offers "Try another", which makes the same choice with
// a fresh seed. The scene is never left empty without a word.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "generation/recipe.h"

namespace knotwork {

class KnotListInstantiator;

namespace engine {
class Button;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

namespace game {

class PuzzleMaker : public engine::ComponentOf<PuzzleMaker> {
 public:
  KnotListInstantiator* instantiator = nullptr;
  // What to make; "Try another" changes its seed.
  std::optional<PuzzleRecipe> recipe;
  PuzzleJob::Mode mode = PuzzleJob::DefaultMode();
  // Seconds of making before the card shows: a quick puzzle never flashes it.
  float indicatorDelay = 0.4f;
  // Slices: the part of each frame the making may take.
  double sliceSeconds = 0.006;
  // The cards and their controls.
  engine::SceneObject* makingCard = nullptr;
  engine::Button* cancelButton = nullptr;
  engine::SceneObject* failedCard = nullptr;
  engine::Text* failedText = nullptr;
  engine::Button* tryAnotherButton = nullptr;
  // Read-outs of the puzzle ("0/0 Colors" says nothing yet): hidden until
  // the puzzle is shown.
  std::vector<engine::SceneObject*> hiddenUntilShown;
  // Raised with each new recipe "Try another" starts (the level name
  // follows it).
  std::function<void(const PuzzleRecipe&)> onNewRecipe;

  // Begins making `recipe` (OnStart does this for the first one).
  void Begin();
  void Cancel();
  void TryAnother();
  bool Making() const { return job_ && !job_->Done(); }
  // Waits (without frames) until the making has ended and shows its
  // outcome; false if it still runs after `maxSeconds`. For tests and
  // tools that need the puzzle at once; the game itself never waits.
  bool WaitUntilMade(double maxSeconds = 120);
  // The last failure's reason ("" while none).
  const std::string& Failure() const { return failure_; }

 protected:
  void OnStart() override;
  void EachFrame() override;
  void OnDestroy() override;

 private:
  void Fail(const std::string& shown, const std::string& why);
  void Finish();
  std::shared_ptr<PuzzleJob> job_;
  float making_ = 0;
  std::string failure_;
};

// The maker with its two cards on `canvas`, wired to the instantiator.
PuzzleMaker* AddPuzzleMaker(engine::Scene& scene, engine::SceneObject* canvas, KnotListInstantiator* instantiator);

}  // namespace game
}  // namespace knotwork
