#pragma once
// One entry of the level menu: locked, open or solved, with up to three
// stars from the level's best result, and a button that opens the level.
#include "engine/component.h"

namespace knotwork {

namespace engine {
class Button;
class Image;
class RawImage;
}  // namespace engine

class AbstractLevel;

class LevelBehaviour : public engine::ComponentOf<LevelBehaviour> {
 public:
  // Designer-set.
  AbstractLevel* level = nullptr;
  engine::Image* lockedSymbol = nullptr;
  engine::Image* solvedSymbol = nullptr;
  engine::Button* button = nullptr;
  engine::RawImage* buttonImage = nullptr;
  engine::Image* star1 = nullptr;
  engine::Image* star2 = nullptr;
  engine::Image* star3 = nullptr;

 protected:
  void OnStart() override;
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
