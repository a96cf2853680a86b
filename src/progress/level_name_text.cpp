/*
 * Writes the label once at start from StaticLevelDat::level, which must be set before then:
 * "Cube_7" gives "Level 7".
 */
#include "progress/level_name_text.h"

#include <stdexcept>

#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "play/static_level_dat.h"

namespace knotwork {

void LevelNameText::AfterClone(const engine::CloneMap& map) { map.Remap(text); }

void LevelNameText::OnStart() {
  if (!text) text = GetComponent<engine::Text>();
  if (!text) throw std::logic_error("LevelNameText needs a text label on its object");
  const std::string& level = StaticLevelDat::level;
  const size_t i = level.find('_');
  // A name without an underscore is shown whole.
  text->text = "Level " + (i == std::string::npos ? level : level.substr(i + 1));
}

}  // namespace knotwork
