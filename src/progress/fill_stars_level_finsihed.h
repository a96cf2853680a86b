#pragma once
// Rates a finished level with one to three stars by the player's colourings
// against the least number possible, records the result in the level
// results store, and lights the stars one after another (0.25 s, 0.75 s,
// 1.25 s after it starts). It sits on the win screen and runs once, when
// that screen first appears.
#include "engine/component.h"
#include "engine/rendering.h"

namespace knotwork {

class InputController2;

class FillStarsLevelFinsihed : public engine::ComponentOf<FillStarsLevelFinsihed> {
 public:
  InputController2* inputController = nullptr;  // designer-set
  // Carried along; the rating uses the fixed thresholds 1 and 2.
  float stars3 = 1;
  float stars2 = 2;
  // The three stars. Lighting one plays its animation (a ScaleOverTime on
  // it) and gives it `starEnabledMaterial`: on its mesh renderer, or as the
  // colour of the image of an interface star.
  engine::SceneObject* star1 = nullptr;
  engine::SceneObject* star2 = nullptr;
  engine::SceneObject* star3 = nullptr;
  engine::MaterialRef starEnabledMaterial;

  // 3 when the colourings are at most the least number, 2 at most twice
  // that, else 1 (also for a puzzle that needs no colouring at all).
  int CalculateStars();
  void FillStars(int stars);
  engine::Routine StartStarFill(engine::SceneObject* star, float time);

 protected:
  void OnStart() override;
  void AfterClone(const engine::CloneMap& map) override;
};

}  // namespace knotwork
