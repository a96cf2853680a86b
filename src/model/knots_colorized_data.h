#pragma once
// The level results file's record: three parallel lists, entry i of each
// belonging to level names[i]. Null lists read as empty ones, a null name as
// "". The record's operations (SetKnotsColorized and its getters) belong to
// the progress folder.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/object_stream.h"

namespace knotwork {

struct KnotsColorizedData {
  std::vector<std::string> names;
  std::vector<int> bestKnotsColorized;
  std::vector<int> minKnotsColorized;
  bool operator==(const KnotsColorizedData&) const = default;
};

std::vector<uint8_t> Serialize(const KnotsColorizedData& data);
template <>
std::optional<KnotsColorizedData> Deserialize<KnotsColorizedData>(std::span<const uint8_t> bytes);

}  // namespace knotwork
