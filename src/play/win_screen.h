#pragma once
// The win screen's own component: when the screen first appears it blurs
// the scene behind it (the volume's depth of field) and hides the game
// interface; its next-level control opens the following level.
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

  // Where the next-level control goes after the last level of a chain: this
  // build index (-1: the current scene again). Designer-set. A puzzle that
  // is no level of a chain (a generated one) is followed by the current
  // scene again, which makes a fresh one of the same kind.
  int sceneAfterLastLevel = -1;

  // Opens the level after the opened one (StaticLevelDat::obj).
  void StartNextLevel();

 protected:
  void OnCreation() override;
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
