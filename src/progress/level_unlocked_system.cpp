#include "progress/level_unlocked_system.h"

#include <algorithm>
#include <exception>

#include "core/log.h"
#include "engine/data_folder.h"
#include "progress/save_file.h"

namespace knotwork {

bool isUnlocked(const LevelUnlockedData& data, const std::string& level) {
  return std::find(data.unlocked.begin(), data.unlocked.end(), level) != data.unlocked.end();
}

void unlockLevel(LevelUnlockedData& data, const std::string& level) {
  if (!isUnlocked(data, level)) data.unlocked.push_back(level);
}

std::optional<LevelUnlockedData> LevelUnlockedSystem::data;
std::string LevelUnlockedSystem::path;

void LevelUnlockedSystem::EnsurePath() {
  // Set on first use. The data folder is the same for the whole run of the
  // game; only a test or a tool that starts the engine again on another
  // folder changes it, and then the record of the old folder is not this
  // folder's: it is read afresh.
  const std::string here = engine::DataFolder::Path() + "/level.save";
  if (path == here) return;
  if (!path.empty()) data.reset();
  path = here;
}

LevelUnlockedData& LevelUnlockedSystem::Data() {
  EnsurePath();
  if (!data) Load();
  return *data;
}

void LevelUnlockedSystem::UnlockLevel(const std::string& level) {
  try {
    unlockLevel(Data(), level);
    Save();
  } catch (const std::exception& e) {
    Log::Error(save_file::ErrorLine(e, "LevelUnlockedSystem.UnlockLevel"));
  } catch (...) {
    Log::Error("unknown error at LevelUnlockedSystem.UnlockLevel");
  }
}

bool LevelUnlockedSystem::LevelIsUnlocked(const std::string& level) { return isUnlocked(Data(), level); }

void LevelUnlockedSystem::Load() {
  EnsurePath();
  std::optional<LevelUnlockedData> loaded =
      save_file::Load<LevelUnlockedData>(path, "LevelUnlockedSystem.Load", "LevelUnlockedData");
  data = loaded ? std::move(*loaded) : LevelUnlockedData{};
}

void LevelUnlockedSystem::Save() {
  const LevelUnlockedData& record = Data();
  save_file::TryWrite(path, Serialize(record), "LevelUnlockedSystem.UnlockLevel");
}

void LevelUnlockedSystem::DeleteLevels() {
  EnsurePath();
  engine::DataFolder::Delete(path);
}

void LevelUnlockedSystem::Unload() {
  data.reset();
  path.clear();
}

}  // namespace knotwork
