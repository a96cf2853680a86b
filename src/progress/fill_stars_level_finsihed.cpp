/*
 * Rates the finished puzzle as soon as the component starts, then lights the earned stars. The
 * rating compares the input controller's colouring count with a minimum derived from the knot
 * list, and stores both numbers under the current level's name on the way. Each star runs as its
 * own routine with its own delay.
 */
#include "progress/fill_stars_level_finsihed.h"

#include <cstdio>
#include <limits>
#include <string>

#include "core/log.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/static_level_dat.h"
#include "progress/knots_colorized_save_system.h"
#include "ui/scale_over_time.h"

namespace knotwork {

void FillStarsLevelFinsihed::AfterClone(const engine::CloneMap& map) {
  map.Remap(inputController);
  map.Remap(star1);
  map.Remap(star2);
  map.Remap(star3);
}

void FillStarsLevelFinsihed::OnStart() { FillStars(CalculateStars()); }

int FillStarsLevelFinsihed::CalculateStars() {
  // Without a board to count, the result is one star and nothing is recorded.
  if (!inputController || !inputController->instantiator || !inputController->instantiator->list) return 1;
  const KnotLIst& list = *inputController->instantiator->list;
  // Every colour takes two knots off the total: 20 knots in 4 colours need 20 - 8 = 12 colourings.
  // Then 12 colourings give ratio 1 and three stars, 24 give two, and 25 give one.
  const int m = static_cast<int>(list.knots.size()) - 2 * list.MaxColor();
  const int colorings = inputController->numberColorized;
  KnotsColorizedSaveSystem::NewKnotsColorized(StaticLevelDat::level, colorings, m);
  // No colouring needed: an endless (or undefined) ratio, and one star.
  const float r = m != 0 ? static_cast<float>(colorings) / static_cast<float>(m)
                         : (colorings == 0 ? std::numeric_limits<float>::quiet_NaN()
                                           : std::numeric_limits<float>::infinity());
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(r));
  Log::Info(text);
  Log::Info(std::to_string(m));
  // Infinity and NaN both fail these comparisons, so a minimum of 0 ends at one star.
  if (r <= 1.0f) return 3;
  if (r <= 2.0f) return 2;
  return 1;
}

void FillStarsLevelFinsihed::FillStars(int stars) {
  if (stars < 1) return;
  StartRoutine(StartStarFill(star1, 0.25f));
  if (stars >= 2) StartRoutine(StartStarFill(star2, 0.75f));
  if (stars >= 3) StartRoutine(StartStarFill(star3, 1.25f));
}

engine::Routine FillStarsLevelFinsihed::StartStarFill(engine::SceneObject* star, float time) {
  co_await engine::Seconds{time};
  // Tested only after the wait; an unset star ends its own routine and leaves the others running.
  if (!star) co_return;
  if (auto* animation = star->GetComponent<ScaleOverTime>()) {
    animation->SetEnabled(true);
    animation->StartScaling();
  }
  // Without a material the star still plays its animation but keeps its look.
  if (!starEnabledMaterial) co_return;
  if (auto* renderer = star->GetComponent<engine::MeshRenderer>()) renderer->SetMaterial(starEnabledMaterial);
  if (auto* image = star->GetComponent<engine::Image>()) image->color = starEnabledMaterial->color;
}

}  // namespace knotwork
