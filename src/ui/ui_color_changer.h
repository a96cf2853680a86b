#pragma once
// Fades between colours picked at random from a list, one change every
// `timeToChangeOneColor` seconds. What the colour is applied to is up to
// the derived class.
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/widgets.h"

namespace knotwork {

class UIColorChanger : public engine::Component {
 public:
  std::vector<engine::Color> colors;  // designer-set
  float timeToChangeOneColor = 1;     // designer-set, seconds

  float time = 0;
  engine::Color oldColor{1, 1, 1, 1};
  engine::Color newColor{1, 1, 1, 1};

  virtual void ChangeColor(engine::Color color) = 0;

 protected:
  void OnCreation() override;
  void EachFrame() override;

 private:
  void PickNewColor();
  engine::Color RandomColor() const;
};

class ImageColorChanger : public engine::ComponentOf<ImageColorChanger, UIColorChanger> {
 public:
  engine::Image* image = nullptr;  // designer-set
  void ChangeColor(engine::Color color) override;

 protected:
  void AfterClone(const engine::CloneMap& map) override { map.Remap(image); }
};

}  // namespace knotwork
