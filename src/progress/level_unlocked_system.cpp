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
  if (path.empty()) path = engine::DataFolder::Path() + "/level.save";
}

LevelUnlockedData& LevelUnlockedSystem::Data() {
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
  save_file::Write(path, Serialize(record));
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
