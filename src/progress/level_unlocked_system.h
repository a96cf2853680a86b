#pragma once
// The won-level store: which levels the player has won, kept in
// "/level.save" in the persistent data folder. The level menu derives open
// and solved levels from it; the game controller records a win in it.
//
// Shared state for the whole run: the record is loaded on the first
// operation that needs it and the whole file is rewritten after every
// change. Level names are compared exactly (case-sensitive).
#include <optional>
#include <string>

#include "model/level_unlocked_data.h"

namespace knotwork {

// List operations of the won-level record.
bool isUnlocked(const LevelUnlockedData& data, const std::string& level);
// Appends the name when it is not there yet.
void unlockLevel(LevelUnlockedData& data, const std::string& level);

class LevelUnlockedSystem {
 public:
  using LevelUnlockedData = knotwork::LevelUnlockedData;

  // The loaded record; empty until loaded.
  static std::optional<LevelUnlockedData> data;
  // The data folder's path followed by "/level.save", set on first use.
  static std::string path;

  // Records a win. Never throws: any error while loading, changing or
  // saving is written to the log as one error line and the level stays
  // unrecorded.
  static void UnlockLevel(const std::string& level);
  static bool LevelIsUnlocked(const std::string& level);
  // Reads the file, or starts an empty record when there is none (or when
  // the file was damaged; see progress/save_file.h).
  static void Load();
  // Loads if needed, then writes the whole record.
  static void Save();
  // Deletes the file; the record in memory stays and answers queries until
  // the next run.
  static void DeleteLevels();

  // Forgets the record and the path, as at the start of a new run of the
  // game (the file stays). Tests restart the game this way.
  static void Unload();

 private:
  static void EnsurePath();
  static LevelUnlockedData& Data();
};

}  // namespace knotwork
