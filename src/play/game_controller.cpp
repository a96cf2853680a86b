/*
 * Reacts to two events of the scene's InputController2: a colouring leads to a win check, a
 * finished line makes its knots pulse. The first check that succeeds sets won and runs Won, which
 * stops play, shows the win screen, awards experience, unlocks the level and reports it. From
 * there the experience bar sets the pace: Fill starts itself again for each level gained, and
 * hints are handed out as each fill completes.
 */
#include "play/game_controller.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "play/i_knot.h"
#include "play/i_line.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/static_level_dat.h"
#include "progress/hint_system.h"
#include "progress/level_unlocked_system.h"
#include "progress/xp_save_system.h"
#include "services/analytics_manager.h"
#include "settings/camer_controller.h"
#include "ui/progress_bar.h"
#include "ui/rect_random_spawner.h"
#include "ui/scale_over_time.h"

namespace knotwork {

// A copied controller still holds the source's pointers; remapping lets it work on the objects
// cloned along with it.
void GameController::AfterClone(const engine::CloneMap& map) {
  map.Remap(onWon);
  map.Remap(mesh);
  for (engine::SceneObject*& o : disableOnWin) map.Remap(o);
  map.Remap(progressBar);
  map.Remap(text);
  map.Remap(hintTextSpawner);
  map.Remap(hintSystem);
  map.Remap(volume);
}

void GameController::OnStart() {
  auto* input = GetScene().FindObjectOfType<InputController2>();
  if (!input) {
    Log::Error("GameController: the scene has no InputController2, so no win can be seen");
    return;
  }
  colorized_ = input->onKnotColorized.Subscribe([this] { CheckWin(); });
  lineFinished_ = input->onLineFinished.Subscribe([this](std::shared_ptr<ILine> line) { StartScalingONLine(line); });
}

void GameController::OnDestroy() {
  colorized_.Unsubscribe();
  lineFinished_.Unsubscribe();
}

void GameController::EachFrame() {
  if (Input().KeyWentDown(engine::Key::Escape)) Leave();
}

void GameController::CheckWin() {
  auto* instantiator = GetScene().FindObjectOfType<KnotListInstantiator>();
  if (instantiator && instantiator->AllLinesConnected() && !won) {
    // Set before the sequence starts, so a further colouring event, even one raised during Won,
    // cannot run it twice.
    won = true;
    Won();
  }
}

void GameController::Won() {
  onWin.Invoke();
  if (auto* input = GetScene().FindObjectOfType<InputController2>()) input->SetEnabled(false);
  if (auto* camera = GetScene().FindObjectOfType<CamerController>()) camera->SetEnabled(false);
  for (engine::SceneObject* o : disableOnWin)
    if (o) o->SetActive(false);
  if (onWon) onWon->SetActive(true);
  // Must come before UnlockLevel: GiveXP asks whether the level is already unlocked, and in the
  // other order a first win would earn only the reduced share.
  GiveXP();
  LevelUnlockedSystem::UnlockLevel(StaticLevelDat::level);
  FireWonEvent();
}

void GameController::GiveXP() {
  XPSaveSystem* xp = XPSaveSystem::instance;
  if (!xp) {
    Log::Error("GameController: no XPSaveSystem in the game, so no experience is awarded");
    return;
  }
  auto* instantiator = GetScene().FindObjectOfType<KnotListInstantiator>();
  const int n = instantiator ? static_cast<int>(instantiator->knots.size()) : 0;
  // With 10 per knot and 27 knots a first win earns 270; at a share of 0.25 a repeat gives 67.5,
  // cut to 67.
  int award = xpPerKnot * n;
  // A level won before earns a share, in single precision, cut toward zero.
  if (LevelUnlockedSystem::LevelIsUnlocked(StaticLevelDat::level))
    award = static_cast<int>(xpIfLevelWasUnlocked * static_cast<float>(xpPerKnot * n));
  // Level and progress are read before AddXP, so the bar starts from where the player stood and
  // animates up to the new state.
  const int level = xp->Level();
  const float progress = xp->Progress();
  xp->AddXP(award);
  if (text) text->text = "Level " + std::to_string(level);
  Fill(progress, level);
}

// Animates one level per call. Going from level 3 to 5 fills to 1, calls Fill(0, 4), fills to 1
// again, then Fill(0, 5) stops at the actual progress, with hints given twice. currentLevel must
// not start above the real level, since only equality ends the chain.
void GameController::Fill(float start, int currentLevel) {
  XPSaveSystem* xp = XPSaveSystem::instance;
  if (!progressBar || !xp) return;
  progressBar->SetAmount(start);
  if (xp->Level() == currentLevel) {
    progressBar->StartFillOverTime(xp->Progress(), xpBarSpeed, {});
    return;
  }
  progressBar->StartFillOverTime(1.0f, xpBarSpeed, [this, currentLevel] {
    const int next = currentLevel + 1;
    Fill(0, next);
    if (text) text->text = "Level " + std::to_string(next);
    GiveHints();
  });
}

void GameController::GiveHints() {
  if (hintSystem) hintSystem->AddHints(hintsPerLevel);
  if (SpawnHintsTexts) StartSpawningHintTexts(hintsPerLevel);
}

void GameController::StartSpawningHintTexts(int hints) { StartRoutine(SpawnHintTexts(hints)); }

engine::Routine GameController::SpawnHintTexts(int hints) {
  for (int i = 0; i < hints; ++i) {
    if (hintTextSpawner) hintTextSpawner->Spawn();
    // Spaces the texts 0.3 seconds apart instead of spawning them all in one frame.
    co_await engine::Seconds{0.3f};
  }
}

void GameController::FireWonEvent() {
  AnalyticsParameters parameters{
      {"LevelName", StaticLevelDat::level},
      {"TimeSinceLevelLoad", static_cast<int>(TimeSinceSceneLoad())},
  };
  AnalyticsManager::FireEvent("LevelFinished", std::move(parameters));
  Log::Info("Level Finished analytics event");
}

void GameController::StartScalingONLine(std::shared_ptr<ILine> line) {
  if (!line) return;
  for (IKnot* knot : line->Knots()) {
    // IKnot knows nothing of scene objects, so a cross-cast to Component leads to the object;
    // knots without a ScaleOverTime are passed over.
    auto* component = dynamic_cast<engine::Component*>(knot);
    engine::SceneObject* object = component ? component->Object() : nullptr;
    if (auto* pulse = object ? object->GetComponent<ScaleOverTime>() : nullptr) pulse->StartScaling();
  }
}

void GameController::Leave() { GetEngine().LoadScene(mainSceneIndex); }

void GameController::MeshButtonClick() {
  if (mesh) mesh->SetActive(!mesh->ActiveSelf());
}

void GameController::EnableDepthOfField() {
  if (engine::DepthOfField* df = volume ? volume->GetDepthOfField() : nullptr) df->active = true;
}

void GameController::DisableDepthOfField() {
  if (engine::DepthOfField* df = volume ? volume->GetDepthOfField() : nullptr) df->active = false;
}

}  // namespace knotwork
