#pragma once
// Steps an image through a list of pictures (bound to a button).
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/widgets.h"

namespace knotwork {

class CycleImagesOnClick : public engine::ComponentOf<CycleImagesOnClick> {
 public:
  engine::Image* image = nullptr;    // designer-set
  std::vector<std::string> sprites;  // designer-set: pictures by name
  int index = 0;

  // The next picture, back to the first after the last.
  void NextImage();
  // Shows picture `index` without changing the stored index.
  void SelectImage(int index);

 protected:
  void AfterClone(const engine::CloneMap& map) override { map.Remap(image); }
};

}  // namespace knotwork
