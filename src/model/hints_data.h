#pragma once
// The hints file's record: how many hints the player holds.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/object_stream.h"

namespace knotwork {

struct HintsData {
  int hints = 0;
  bool operator==(const HintsData&) const = default;
};

std::vector<uint8_t> Serialize(const HintsData& data);
template <>
std::optional<HintsData> Deserialize<HintsData>(std::span<const uint8_t> bytes);

}  // namespace knotwork
