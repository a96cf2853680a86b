/*
 * Counts the colours whose line is finished and shows that against the puzzle's total. ReadPuzzle
 * takes the total and the end knots from the instantiator's graph, at start and again for each
 * newly instantiated puzzle. UpdateText recounts from the knots themselves after every colouring
 * or selection, so no running count can drift.
 */
#include "play/colors_connected_text.h"

#include <string>

#include "engine/scene.h"
#include "engine/widgets.h"
#include "play/i_knot.h"
#include "play/i_line.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"

namespace knotwork {

void ColorsConnectedText::OnStart() {
  instantiator = GetScene().FindObjectOfType<KnotListInstantiator>();
  text = GetComponent<engine::Text>();
  if (auto* ic = GetScene().FindObjectOfType<InputController2>()) {
    subscriptions_.push_back(ic->onKnotColorized.Subscribe([this] { UpdateText(); }));
    subscriptions_.push_back(ic->onKnotSelected.Subscribe([this](IKnot*) { UpdateText(); }));
  }
  ReadPuzzle();
  // A generated puzzle arrives after start, once it has been made.
  if (instantiator)
    subscriptions_.push_back(instantiator->KnotListInstantiated.Subscribe([this](engine::SceneObject*) { ReadPuzzle(); }));
}

void ColorsConnectedText::ReadPuzzle() {
  if (instantiator && instantiator->list) {
    maxColor = instantiator->list->MaxColor();
    minimalBoard = Solver::KnotListToMinimalBoard(*instantiator->list);
  }
  UpdateText();
}

void ColorsConnectedText::OnDestroy() { subscriptions_.clear(); }

void ColorsConnectedText::UpdateText() {
  int n = 0;
  if (instantiator)
    for (const Vector2Int& ends : minimalBoard.colorPoints) {
      // One end is enough: a finished line has an end knot at both its ends, and looking at one of
      // them counts the colour once.
      IKnot* s = instantiator->Knot(ends.x);
      if (s && s->Line() && s->Line()->Finished()) ++n;
    }
  if (text) text->text = std::to_string(n) + "/" + std::to_string(maxColor) + " Colors";
}

}  // namespace knotwork
