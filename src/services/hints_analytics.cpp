/*
 * Builds the hint event from the current level, scene time and hint count and hands it to the
 * analytics queue.
 */
#include "services/hints_analytics.h"

#include "engine/scene.h"
#include "play/static_level_dat.h"
#include "progress/hint_system.h"
#include "services/analytics_manager.h"

namespace knotwork {

void HintsAnalytics::SendHintUsedEvent() {
  HintSystem* hints = GetScene().FindObjectOfType<HintSystem>();
  // The cast drops the fraction: 12.9 seconds are reported as 12. Without a HintSystem, 0 hints
  // are reported.
  AnalyticsManager::FireEvent("HintUsed", {
                                              {"LevelName", StaticLevelDat::level},
                                              {"TimeSinceLevelLoad", static_cast<int>(TimeSinceSceneLoad())},
                                              {"HintsLeft", hints ? hints->Hints() : 0},
                                          });
}

}  // namespace knotwork
