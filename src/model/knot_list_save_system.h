#pragma once
// Level files: one knot list per file, in an object stream, suffix ".bytes".
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/file_not_found_exception.h"
#include "model/knot_list.h"
#include "model/serialization_exception.h"

namespace knotwork {

class KnotListSaveSystem {
 public:
  // Both path operations append ".bytes" unless the path already ends with
  // it (case-sensitive).
  static void SaveKnotList(const std::string& path, const KnotLIst& list);
  // FileNotFoundException ("File not found" + path) when the file is
  // missing; SerializationException when it is damaged; nullopt when it is
  // a well-formed stream of another record.
  static std::optional<KnotLIst> LoadKnotList(const std::string& path);
  static std::optional<KnotLIst> LoadKnotList(std::span<const uint8_t> bytes);

  static std::string WithSuffix(const std::string& path);
};

// For tools: exactly this path, no suffix rule. The write replaces the file
// atomically. The read throws FileNotFoundException for a missing file and
// SerializationException for a damaged one or one that holds another record.
void WriteLevelFile(const KnotLIst& list, const std::string& path);
KnotLIst ReadLevelFile(const std::string& path);

}  // namespace knotwork
