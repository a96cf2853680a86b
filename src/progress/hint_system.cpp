#include "progress/hint_system.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/data_folder.h"
#include "progress/save_file.h"

namespace knotwork {
namespace {
// A count read from a file may sit at the edge of the int range; the sum
// stays there instead of wrapping round to the other end.
int SaturatingAdd(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

std::string HintSystem::FilePath() const { return engine::DataFolder::Path() + "/" + path; }

HintsData& HintSystem::Data() {
  if (!data) Load();
  return *data;
}

int HintSystem::Hints() { return Data().hints; }

bool HintSystem::SubtractHintWhenPossible() {
  HintsData& d = Data();
  if (d.hints <= 0) return false;
  --d.hints;
  Save();
  return true;
}

void HintSystem::SubtractHint() {
  HintsData& d = Data();
  d.hints = SaturatingAdd(d.hints, -1);
  Save();
}

void HintSystem::AddHints(int hints) {
  HintsData& d = Data();
  d.hints = SaturatingAdd(d.hints, hints);
  Save();
}

void HintSystem::Save() {
  // Saving before anything was loaded writes what a load would have given,
  // never an empty record over the player's hints.
  const HintsData& d = Data();
  save_file::TryWrite(FilePath(), Serialize(d), "HintSystem.Save");
}

void HintSystem::Load() {
  std::optional<HintsData> loaded = save_file::Load<HintsData>(FilePath(), "HintSystem.Load", "HintsData");
  data = loaded ? *loaded : HintsData{startHints};
}

}  // namespace knotwork
