// The save files' records in object streams. Each is a class of the game's
// library; the lists inside are the system library's generic lists.
#include "model/hints_data.h"
#include "model/knots_colorized_data.h"
#include "model/level_unlocked_data.h"
#include "model/stream_layout.h"
#include "model/stream_names.h"
#include "model/xp_system_data.h"

namespace knotwork {
namespace {

using stream_layout::Member;

// Describes a class of the game's library in g. The two lists run in parallel: position i of the
// names, of the types and later of a node's values all mean the same member, so they must be given
// in one order and at one length.
const ClassInfo* GameClass(ObjectGraph& g, const char* name, std::vector<std::string> members,
                           std::vector<TypeInfo> types) {
  ClassInfo info;
  info.name = name;
  info.library = stream_names::kGameLibrary;
  info.memberNames = std::move(members);
  info.memberTypes = std::move(types);
  return g.AddClass(std::move(info));
}

const TypeInfo kInt = TypeInfo::Primitive(PrimitiveType::Int32);
// At namespace scope the array behind this list lives as long as the program, so a Member can copy
// the list and still read it inside Matches.
constexpr std::initializer_list<BinaryType> kPrimitive = {BinaryType::Primitive};
// The kind a class declares for a list member may be either of these. It says nothing about the
// elements, which ReadStrings and ReadInts check on the record itself.
constexpr std::initializer_list<BinaryType> kList = {BinaryType::SystemClass, BinaryType::Class};

}  // namespace

// --- HintsData ---------------------------------------------------------------

std::vector<uint8_t> Serialize(const HintsData& data) {
  ObjectGraph g;
  StreamNode* root = g.AddObject(GameClass(g, "HintsData", {"hints"}, {kInt}));
  root->values[0] = Value::Of(Primitive::Int32(data.hints));
  g.root = root;
  return WriteObjectStream(g);
}

// Gives nullopt when the root has another layout. The class name is not compared, so a record of
// any name whose one member is an Int32 called "hints" is accepted.
template <>
std::optional<HintsData> Deserialize<HintsData>(std::span<const uint8_t> bytes) {
  ObjectGraph g = ReadObjectStream(bytes);
  const StreamNode* root = stream_layout::Root(g, {Member{"hints", kPrimitive, PrimitiveType::Int32}});
  if (!root) return std::nullopt;
  return HintsData{stream_layout::Int32Member(*root, 0)};
}

// --- XPSystem ----------------------------------------------------------------

std::vector<uint8_t> Serialize(const XPSystemData& data) {
  ObjectGraph g;
  // Names, types and the slot numbers below share one order, and the reader compares them by
  // position. Swapping two members here alone would make Deserialize answer nullopt for files
  // already saved.
  StreamNode* root = g.AddObject(GameClass(g, "XPSystem", {"_level", "_currentXp", "_maxLevels"}, {kInt, kInt, kInt}));
  root->values[0] = Value::Of(Primitive::Int32(data._level));
  root->values[1] = Value::Of(Primitive::Int32(data._currentXp));
  root->values[2] = Value::Of(Primitive::Int32(data._maxLevels));
  g.root = root;
  return WriteObjectStream(g);
}

template <>
std::optional<XPSystemData> Deserialize<XPSystemData>(std::span<const uint8_t> bytes) {
  ObjectGraph g = ReadObjectStream(bytes);
  const StreamNode* root = stream_layout::Root(g, {Member{"_level", kPrimitive, PrimitiveType::Int32},
                                                   Member{"_currentXp", kPrimitive, PrimitiveType::Int32},
                                                   Member{"_maxLevels", kPrimitive, PrimitiveType::Int32}});
  if (!root) return std::nullopt;
  // Int32Member goes by index, which is sound only because Root has just confirmed the order: with
  // values 3, 40, 10 the result has _level 3, _currentXp 40 and _maxLevels 10.
  return XPSystemData{stream_layout::Int32Member(*root, 0), stream_layout::Int32Member(*root, 1),
                      stream_layout::Int32Member(*root, 2)};
}

// --- LevelUnlockedSystem+LevelUnlockedData -----------------------------------

std::vector<uint8_t> Serialize(const LevelUnlockedData& data) {
  ObjectGraph g;
  // The builder keeps a reference to g, so it must be made after the graph and used only while the
  // graph exists.
  stream_layout::ListBuilder lists(g);
  // The plus sign is how .NET's reflection names write a nested class.
  StreamNode* root = g.AddObject(GameClass(g, "LevelUnlockedSystem+LevelUnlockedData", {"unlocked"},
                                           {TypeInfo::SystemClass(stream_names::kStringList)}));
  root->values[0] = Value::Of(lists.Strings(data.unlocked));
  g.root = root;
  return WriteObjectStream(g);
}

// Fails in two ways: nullopt when the root's layout differs, and SerializationException when the
// layout fits but the list behind "unlocked" is malformed. Callers have to handle both.
template <>
std::optional<LevelUnlockedData> Deserialize<LevelUnlockedData>(std::span<const uint8_t> bytes) {
  ObjectGraph g = ReadObjectStream(bytes);
  // The member's primitive type stays at its default, because Matches compares it only for
  // Primitive and PrimitiveArray kinds.
  const StreamNode* root = stream_layout::Root(g, {Member{"unlocked", kList}});
  if (!root) return std::nullopt;
  return LevelUnlockedData{stream_layout::ReadStrings(root->values[0], "unlocked")};
}

// --- KnotsColorizedData ------------------------------------------------------

std::vector<uint8_t> Serialize(const KnotsColorizedData& data) {
  ObjectGraph g;
  stream_layout::ListBuilder lists(g);
  StreamNode* root = g.AddObject(GameClass(
      g, "KnotsColorizedData", {"names", "bestKnotsColorized", "minKnotsColorized"},
      {TypeInfo::SystemClass(stream_names::kStringList), TypeInfo::SystemClass(stream_names::kInt32List),
       TypeInfo::SystemClass(stream_names::kInt32List)}));
  root->values[0] = Value::Of(lists.Strings(data.names));
  // Both number lists come from the same builder, so they share one class description, and one
  // items array when both are empty.
  root->values[1] = Value::Of(lists.Ints(data.bestKnotsColorized));
  root->values[2] = Value::Of(lists.Ints(data.minKnotsColorized));
  g.root = root;
  return WriteObjectStream(g);
}

template <>
std::optional<KnotsColorizedData> Deserialize<KnotsColorizedData>(std::span<const uint8_t> bytes) {
  ObjectGraph g = ReadObjectStream(bytes);
  const StreamNode* root = stream_layout::Root(
      g, {Member{"names", kList}, Member{"bestKnotsColorized", kList}, Member{"minKnotsColorized", kList}});
  if (!root) return std::nullopt;
  // The string passed along is only the label for error messages; the index picks the member.
  // Braced initialisation runs left to right, so with two malformed lists the exception names the
  // earlier one.
  return KnotsColorizedData{stream_layout::ReadStrings(root->values[0], "names"),
                            stream_layout::ReadInts(root->values[1], "bestKnotsColorized"),
                            stream_layout::ReadInts(root->values[2], "minKnotsColorized")};
}

}  // namespace knotwork
