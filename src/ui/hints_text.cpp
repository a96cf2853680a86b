/*
 * Looks up its own text once at start, then rewrites it each frame; without a text or a hint
 * system nothing is written.
 */
#include "engine/scene_object.h"
#include "ui/hints_text.h"

#include <string>

#include "progress/hint_system.h"

namespace knotwork {

void HintsText::AfterClone(const engine::CloneMap& map) { map.Remap(hintSystem); }

void HintsText::OnStart() { text = GetComponent<engine::Text>(); }

void HintsText::EachFrame() {
  if (!text || !hintSystem) return;
  text->text = prefix + std::to_string(hintSystem->Hints());
}

}  // namespace knotwork
