/*
 * Sets the label once at start, so XP gained later does not change it. Without a label or an XP
 * store the text stays as it was.
 */
#include "engine/scene_object.h"
#include "progress/xp_level_text.h"

#include "engine/scene.h"
#include "engine/widgets.h"
#include "progress/xp_save_system.h"

namespace knotwork {

void XPLevelText::AfterClone(const engine::CloneMap& map) { map.Remap(xpSaveSystem); }

void XPLevelText::OnStart() {
  if (!xpSaveSystem) xpSaveSystem = GetScene().FindObjectOfType<XPSaveSystem>();
  auto* label = GetComponent<engine::Text>();
  if (!label || !xpSaveSystem) return;
  label->text = prefix + std::to_string(xpSaveSystem->Level());
}

}  // namespace knotwork
