#pragma once
// The experience file's record, written under the class name "XPSystem".
// Only the stored fields live here; the experience rules (levels, adding
// XP) belong to the progress folder's XPSystem, which keeps one of these.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/object_stream.h"

namespace knotwork {

struct XPSystemData {
  int _level = 0;
  int _currentXp = 0;
  int _maxLevels = 0;
  bool operator==(const XPSystemData&) const = default;
};

std::vector<uint8_t> Serialize(const XPSystemData& data);
template <>
std::optional<XPSystemData> Deserialize<XPSystemData>(std::span<const uint8_t> bytes);

}  // namespace knotwork
