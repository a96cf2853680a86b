/*
 * Looks up the label and the level entries once at start and leaves the label's text alone.
 */
#include "progress/level_menu_helpers.h"

#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "progress/level_behaviour.h"

namespace knotwork {

void LevelUnlockedAmountText::OnStart() {
  text = GetComponent<engine::Text>();
  levels = Object()->GetComponentsInChildren<LevelBehaviour>(true);
}

}  // namespace knotwork
