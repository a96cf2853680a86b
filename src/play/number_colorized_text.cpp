/*
 * Writes the colouring count once, and leaves the label untouched while there is no puzzle.
 */
#include "play/number_colorized_text.h"

#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"

namespace knotwork {

void NumberColorizedText::OnCreation() {
  text = GetComponent<engine::Text>();
  if (!controller || !controller->instantiator || !controller->instantiator->list) return;
  const KnotLIst& list = *controller->instantiator->list;
  // Takes off two end knots per colour: 20 knots with a highest colour of 4 leave 12.
  const int m = static_cast<int>(list.knots.size()) - 2 * list.MaxColor();
  if (text) text->text = prefix + std::to_string(controller->numberColorized) + "/" + std::to_string(m);
}

}  // namespace knotwork
