/*
 * Keeps the player's XP record in memory and on disk, and survives scene changes as the shared
 * instance. The record is loaded on first use: the queries and AddXP go through Record, which
 * calls GetXPData. AddXP then saves the whole record at once.
 */
#include "progress/xp_save_system.h"

#include <limits>

#include "core/log.h"
#include "engine/data_folder.h"
#include "engine/scene_object.h"
#include "progress/save_file.h"

namespace knotwork {

XPSaveSystem* XPSaveSystem::instance = nullptr;

void XPSaveSystem::OnCreation() {
  Object()->SurviveSceneChanges();
  instance = this;
}

void XPSaveSystem::OnDestroy() {
  // The shared pointer must not outlive the component (the engine shutting
  // down, a test tearing its scene away).
  if (instance == this) instance = nullptr;
}

std::string XPSaveSystem::FilePath() const { return engine::DataFolder::Path() + "/" + path; }

bool XPSaveSystem::SaveExists() const { return engine::DataFolder::Exists(FilePath()); }

void XPSaveSystem::GetXPData() {
  if (loaded) return;
  // Checked first because LoadXpData logs an error for a missing file, which is normal on a first
  // start.
  if (SaveExists()) LoadXpData();
  // Covers the case of no file; LoadXpData makes its own fresh record when the file was there but
  // could not be read.
  if (!xpSystem) xpSystem = std::make_unique<XPSystem>(std::numeric_limits<int>::max());
  loaded = true;
}

void XPSaveSystem::LoadXpData() {
  const std::string file = FilePath();
  if (!engine::DataFolder::Exists(file)) {
    Log::Error("file dont exist");
    return;
  }
  if (std::optional<XPSystemData> stored = save_file::Load<XPSystemData>(file, "XPSaveSystem.LoadXpData", "XPSystem"))
    xpSystem = std::make_unique<XPSystem>(*stored);
  else
    xpSystem = std::make_unique<XPSystem>(std::numeric_limits<int>::max());
}

void XPSaveSystem::SaveXpData() {
  // Only the record class is ever stored; it is the one GetXPData makes.
  const auto* record = dynamic_cast<const XPSystem*>(xpSystem.get());
  // The cast gives null for a missing record as well as for another class, so saving before
  // anything was loaded throws.
  if (!record) throw std::logic_error("XPSaveSystem has no XPSystem record to save");
  save_file::TryWrite(FilePath(), Serialize(record->Data()), "XPSaveSystem.SaveXpData");
}

IXPSystem& XPSaveSystem::Record() {
  GetXPData();
  return *xpSystem;
}

int XPSaveSystem::Level() { return Record().Level(); }
float XPSaveSystem::Progress() { return Record().Progress(); }
int XPSaveSystem::NeededXPToNextLevel() { return Record().NeededXPToNextLevel(); }
int XPSaveSystem::CurrentXpToNextLevel() { return Record().CurrentXpToNextLevel(); }
int XPSaveSystem::MaxLevels() { return Record().MaxLevels(); }
int XPSaveSystem::XpForLevel(int level) { return Record().XpForLevel(level); }

void XPSaveSystem::AddXP(int xp) {
  // Record comes first because it loads the stored XP; the gain is added to that, and SaveXpData
  // then has a record to write.
  Record().AddXP(xp);
  SaveXpData();
}

}  // namespace knotwork
