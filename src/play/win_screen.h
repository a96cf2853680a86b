#pragma once
// The win screen's own component: when the screen first appears it blurs
// the scene behind it (the volume's depth of field) and hides the game
// interface; its next-level control opens the following level.
#include <functional>
#include <vector>

#include "engine/component.h"

namespace knotwork {

namespace engine {
class PostProcessVolume;
class SceneObject;
struct DepthOfField;
}  // namespace engine

class WinScreen : public engine::ComponentOf<WinScreen> {
 public:
  engine::PostProcessVolume* volume = nullptr;  // designer-set
  std::vector<engine::SceneObject*> gameUi;     // designer-set
  engine::DepthOfField* df = nullptr;

  // Where the next-level control goes when there is no next level in a
  // chain (a generated puzzle, or the chain's last level): this build index,
  // or with -1 the current scene again, which for a generated puzzle is a
  // fresh one. Designer-set.
  int sceneWithoutNextLevel = -1;

  // Opens the level after the current one of the level chain; false when
  // there is none. The level chain installs it (it knows its level assets);
  // without one, every puzzle is the last of its chain.
  static inline std::function<bool()> openNextLevelOfChain;

  void StartNextLevel();

 protected:
  void OnCreation() override;
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
