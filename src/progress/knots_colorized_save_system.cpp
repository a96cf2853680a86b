#include "progress/knots_colorized_save_system.h"

#include <algorithm>
#include <exception>

#include "engine/data_folder.h"
#include "model/serialization_exception.h"
#include "progress/save_file.h"

namespace knotwork {

void SetKnotsColorized(KnotsColorizedData& data, const std::string& name, int number, int min) {
  // Loading refuses records whose lists differ in length; the bound keeps a
  // record built wrongly in memory from writing out of range all the same.
  const size_t n = std::min({data.names.size(), data.bestKnotsColorized.size(), data.minKnotsColorized.size()});
  bool found = false;
  for (size_t i = 0; i < n; ++i) {
    if (data.names[i] != name) continue;
    if (number < data.bestKnotsColorized[i]) data.bestKnotsColorized[i] = number;
    data.minKnotsColorized[i] = min;
    found = true;
  }
  if (!found) {
    data.names.push_back(name);
    data.bestKnotsColorized.push_back(number);
    data.minKnotsColorized.push_back(min);
  }
}

namespace {
int Lookup(const KnotsColorizedData& data, const std::vector<int>& values, const std::string& name) {
  const size_t n = std::min(data.names.size(), values.size());
  for (size_t i = 0; i < n; ++i)
    if (data.names[i] == name) return values[i];
  return -1;
}
}  // namespace

int GetMinKnotsColorized(const KnotsColorizedData& data, const std::string& name) {
  return Lookup(data, data.minKnotsColorized, name);
}

int GetBestKnotsColorized(const KnotsColorizedData& data, const std::string& name) {
  return Lookup(data, data.bestKnotsColorized, name);
}

std::optional<KnotsColorizedData> KnotsColorizedSaveSystem::data;
std::string KnotsColorizedSaveSystem::path;

void KnotsColorizedSaveSystem::EnsurePath() {
  // Set on first use. The data folder is the same for the whole run of the
  // game; only a test or a tool that starts the engine again on another
  // folder changes it, and then the record of the old folder is not this
  // folder's: it is read afresh.
  const std::string here = engine::DataFolder::Path() + "/knotsColorized.save";
  if (path == here) return;
  if (!path.empty()) data.reset();
  path = here;
}

KnotsColorizedData& KnotsColorizedSaveSystem::Data() {
  EnsurePath();
  if (!data) Load();
  return *data;
}

void KnotsColorizedSaveSystem::NewKnotsColorized(const std::string& name, int number, int min) {
  SetKnotsColorized(Data(), name, number, min);
  Save();
}

int KnotsColorizedSaveSystem::MinKnotsColorized(const std::string& name) {
  return GetMinKnotsColorized(Data(), name);
}

int KnotsColorizedSaveSystem::BestKnotsColorized(const std::string& name) {
  return GetBestKnotsColorized(Data(), name);
}

void KnotsColorizedSaveSystem::Save() {
  const KnotsColorizedData& record = Data();
  save_file::TryWrite(path, Serialize(record), "KnotsColorizedSaveSystem.Save");
}

void KnotsColorizedSaveSystem::Load() {
  EnsurePath();
  std::optional<KnotsColorizedData> loaded =
      save_file::Load<KnotsColorizedData>(path, "KnotsColorizedSaveSystem.Load", "KnotsColorizedData");
  if (loaded && !(loaded->names.size() == loaded->bestKnotsColorized.size() &&
                 loaded->names.size() == loaded->minKnotsColorized.size())) {
    // The three lists belong together entry by entry; when their lengths
    // differ nobody can tell which result belongs to which level.
    save_file::ReportDamage(
        path,
        std::make_exception_ptr(SerializationException("the lists of " + path + " differ in length")),
        "KnotsColorizedSaveSystem.Load");
    loaded.reset();
  }
  data = loaded ? std::move(*loaded) : KnotsColorizedData{};
}

void KnotsColorizedSaveSystem::Delete() {
  EnsurePath();
  engine::DataFolder::Delete(path);
}

void KnotsColorizedSaveSystem::Unload() {
  data.reset();
  path.clear();
}

}  // namespace knotwork
