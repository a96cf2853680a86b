#pragma once
// The won-levels file's record, written under the class name
// "LevelUnlockedSystem+LevelUnlockedData": the names of the levels won so
// far. A null list in a file reads as an empty one, a null name as "".
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/object_stream.h"

namespace knotwork {

struct LevelUnlockedData {
  std::vector<std::string> unlocked;
  bool operator==(const LevelUnlockedData&) const = default;
};

std::vector<uint8_t> Serialize(const LevelUnlockedData& data);
template <>
std::optional<LevelUnlockedData> Deserialize<LevelUnlockedData>(std::span<const uint8_t> bytes);

}  // namespace knotwork
