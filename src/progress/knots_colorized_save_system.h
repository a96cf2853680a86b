#pragma once
// The level results store: per level, the fewest knot colourings the player
// has finished it with ("best") and the least number the level needs
// ("min"), kept in "/knotsColorized.save" in the persistent data folder. The
// win screen's star rating writes it, the level menu reads it for its stars.
//
// The record is shared by the whole run (all operations but Delete are
// static), loaded on first use and rewritten whole after every change.
#include <optional>
#include <string>

#include "engine/component.h"
#include "model/knots_colorized_data.h"

namespace knotwork {

// Operations of the results record (its three lists are parallel).
// Every entry named `name` takes `number` as best when it is lower and `min`
// in any case; a name without entry is appended.
void SetKnotsColorized(KnotsColorizedData& data, const std::string& name, int number, int min);
// The value of the first entry named `name`; -1 when there is none.
int GetMinKnotsColorized(const KnotsColorizedData& data, const std::string& name);
int GetBestKnotsColorized(const KnotsColorizedData& data, const std::string& name);

class KnotsColorizedSaveSystem : public engine::ComponentOf<KnotsColorizedSaveSystem> {
 public:
  static std::optional<KnotsColorizedData> data;
  // The data folder's path followed by "/knotsColorized.save", set on first use.
  static std::string path;

  static void NewKnotsColorized(const std::string& name, int number, int min);
  static int MinKnotsColorized(const std::string& name);
  static int BestKnotsColorized(const std::string& name);
  static void Save();
  // Reads the file, or starts an empty record when there is none (or when
  // the file was damaged; see progress/save_file.h).
  static void Load();

  // Deletes the file (for a control); the record in memory stays.
  void Delete();

  // Forgets the record and the path, as at the start of a new run.
  static void Unload();

 private:
  static void EnsurePath();
  static KnotsColorizedData& Data();
};

}  // namespace knotwork
