/*
 * Sets up one level entry when it starts: the lock state decides the symbols and whether the
 * button reacts, the stored results decide the stars, and a press opens the level.
 */
#include "progress/level_behaviour.h"

#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "progress/i_level.h"
#include "progress/knots_colorized_save_system.h"
#include "progress/level_scriptable_object.h"

namespace knotwork {

namespace {
void Show(engine::Image* image, bool on) {
  if (image) image->Object()->SetActive(on);
}
}  // namespace

// The level pointer is not remapped because it refers to a data asset, not to an object inside the
// cloned hierarchy.
void LevelBehaviour::AfterClone(const engine::CloneMap& map) {
  map.Remap(lockedSymbol);
  map.Remap(solvedSymbol);
  map.Remap(button);
  map.Remap(buttonImage);
  map.Remap(star1);
  map.Remap(star2);
  map.Remap(star3);
}

void LevelBehaviour::OnStart() {
  if (level->IsUnlocked()) {
    engine::RawImage* picture = buttonImage;
    button->onPress.Add([picture] {
      if (picture) picture->color = engine::Color{0.5f, 0.5f, 0.5f, 1};
    });
    Show(lockedSymbol, false);
    // The solved symbol is only ever switched on here, so an unsolved level keeps whatever state
    // the scene gave it.
    if (level->IsSolved()) Show(solvedSymbol, true);
  } else {
    button->interactable = false;
    Show(lockedSymbol, true);
  }

  // Results are kept under the asset's name.
  auto* asset = dynamic_cast<LevelScriptableObject*>(level);
  const std::string name = asset ? asset->name : std::string();
  // -1 means no stored result, and the stars then keep their scene colours.
  if (KnotsColorizedSaveSystem::BestKnotsColorized(name) != -1) {
    const float b = static_cast<float>(KnotsColorizedSaveSystem::BestKnotsColorized(name));
    const float m = static_cast<float>(KnotsColorizedSaveSystem::MinKnotsColorized(name));
    const float r = b / m;  // a min of 0 gives no ratio at or under 2: one star
    const engine::Color white{1, 1, 1, 1};
    // Any stored result earns the first star. A best of 15 against a minimum of 12 gives 1.25, so
    // the second lights too but not the third.
    if (star1) star1->color = white;
    if (r <= 2 && star2) star2->color = white;
    if (r <= 1 && star3) star3->color = white;
  }

  if (auto* first = Object()->GetComponentInChildren<engine::Button>(true)) {
    AbstractLevel* l = level;
    first->onPress.Add([l] { l->LoadLevel(); });
  }
}

}  // namespace knotwork
