#pragma once
// A control's way to another scene: Load() switches to `sceneIndex` at once.
#include "engine/component.h"

namespace knotwork {

class LoadScene : public engine::ComponentOf<LoadScene> {
 public:
  int sceneIndex = 0;  // designer-set build index

  void Load();
};

}  // namespace knotwork
