/*
 * Copies the progress to the bar once; without an assigned store, XPSaveSystem::OnCreation must
 * have run first to set the shared instance.
 */
#include "engine/scene_object.h"
#include "progress/xp_progress_bar.h"

#include "progress/xp_save_system.h"
#include "ui/progress_bar.h"

namespace knotwork {

void XpProgressBar::AfterClone(const engine::CloneMap& map) { map.Remap(xpsaveSystem); }

void XpProgressBar::OnCreation() {
  pb = GetComponent<ProgressBar>();
  XPSaveSystem* xp = xpsaveSystem ? xpsaveSystem : XPSaveSystem::instance;
  if (!pb || !xp) return;
  pb->SetAmount(xp->Progress());
}

}  // namespace knotwork
