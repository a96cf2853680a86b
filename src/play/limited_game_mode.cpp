/*
 * Counts a solved puzzle, then has it cleared: the check finds its puzzle by searching the scene,
 * while the clearing uses the `instantiator` field, which may be null.
 */
#include "play/limited_game_mode.h"

#include "engine/scene.h"
#include "play/knot_list_instantiator.h"

namespace knotwork {

void LimitedGameMode::AfterClone(const engine::CloneMap& map) { map.Remap(instantiator); }

void LimitedGameMode::CheckWin() {
  auto* found = GetScene().FindObjectOfType<KnotListInstantiator>();
  if (found && found->IsFinished()) Won();
}

void LimitedGameMode::Won() {
  puzzlesSolved += 1;
  if (instantiator) instantiator->RemoveInstantiatedKnotList();
}

}  // namespace knotwork
