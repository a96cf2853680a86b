/*
 * Stores knot lists as level files and reads them back: the object stream does the encoding, the
 * file store does the disk access, and the class puts a suffix rule on top.
 */
#include "model/knot_list_save_system.h"

#include "model/file_store.h"
#include "model/knot_list_stream.h"

namespace knotwork {

namespace {
constexpr std::string_view kSuffix = ".bytes";
}

std::string KnotListSaveSystem::WithSuffix(const std::string& path) {
  // "a" becomes "a.bytes" and "a.bytes" stays, but "a.BYTES" becomes "a.BYTES.bytes".
  return path.ends_with(kSuffix) ? path : path + std::string(kSuffix);
}

void KnotListSaveSystem::SaveKnotList(const std::string& path, const KnotLIst& list) {
  WriteLevelFile(list, WithSuffix(path));
}

std::optional<KnotLIst> KnotListSaveSystem::LoadKnotList(const std::string& path) {
  return LoadKnotList(file_store::ReadAll(WithSuffix(path)));
}

std::optional<KnotLIst> KnotListSaveSystem::LoadKnotList(std::span<const uint8_t> bytes) {
  return Deserialize<KnotLIst>(bytes);
}

void WriteLevelFile(const KnotLIst& list, const std::string& path) {
  file_store::WriteAtomically(path, Serialize(list));
}

KnotLIst ReadLevelFile(const std::string& path) {
  std::optional<KnotLIst> list = Deserialize<KnotLIst>(file_store::ReadAll(path));
  // Damaged bytes have already thrown inside Deserialize, so an empty optional means another
  // layout.
  if (!list) throw SerializationException(path + " holds another record, not a knot list");
  return std::move(*list);
}

}  // namespace knotwork
