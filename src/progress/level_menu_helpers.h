#pragma once
// Small level-menu components whose behaviour is still open: they can sit in
// a scene set-up, and what they should do is decided when a screen needs it.
#include <string>
#include <vector>

#include "engine/component.h"
#include "progress/i_level.h"

namespace knotwork {

namespace engine {
class Text;
}
class LevelBehaviour;

class MainMenuButtonHandler : public engine::ComponentOf<MainMenuButtonHandler> {
 public:
  void LoadPyramidLevel(int level) { (void)level; }
};

class LevelFinder : public engine::ComponentOf<LevelFinder> {};

// Finds its label and the level entries beneath it; shows nothing yet.
class LevelUnlockedAmountText : public engine::ComponentOf<LevelUnlockedAmountText> {
 public:
  engine::Text* text = nullptr;
  std::vector<LevelBehaviour*> levels;

 protected:
  void OnStart() override;
};

// Opens a level by path; not decided yet.
class SceneLevelLoader : public engine::ComponentOf<SceneLevelLoader>, public AbstractSceneLevelLoader {
 public:
  std::string levelPath;  // designer-set
  void LoadLevel() override { throw NotImplementedException("SceneLevelLoader.LoadLevel is not implemented"); }
};

}  // namespace knotwork
