#pragma once
// Backgrounds: a plain colour behind the puzzle, or black with a star field
// the game draws. The system takes the stored choice on creation and
// follows later changes only through UpdateSetting.
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"

namespace knotwork {

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

class AbstractBackgroundSetting : public engine::Component {
 public:
  virtual void Initialize() = 0;
  virtual void Remove() = 0;
};

class ColorBackgroundSetting : public engine::ComponentOf<ColorBackgroundSetting, AbstractBackgroundSetting> {
 public:
  engine::Camera* cam = nullptr;
  engine::Color color{0, 0, 0, 1};

  void Initialize() override;
  void Remove() override {}
};

class StarBackgroundSetting : public engine::ComponentOf<StarBackgroundSetting, AbstractBackgroundSetting> {
 public:
  engine::Camera* cam = nullptr;
  engine::SceneObject* stars = nullptr;

  void Initialize() override;
  void Remove() override;
};

class BackgroundSystem : public engine::ComponentOf<BackgroundSystem> {
 public:
  std::string playerPrefsKey;
  std::vector<AbstractBackgroundSetting*> settings;
  int current = 0;

  // Removes the current background and initialises `id`, also when it is
  // the current one.
  void UpdateSetting(int id);

 protected:
  void OnCreation() override;
};

}  // namespace knotwork
