#pragma once
// Recognising records by their member layout, and the list records the save
// files share. Used by the typed records of model/; other code goes through
// Serialize/Deserialize.
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/object_graph.h"

namespace knotwork::stream_layout {

struct Member {
  std::string_view name;
  std::initializer_list<BinaryType> kinds;
  PrimitiveType primitive = PrimitiveType::Null;  // checked for Primitive and PrimitiveArray
};

// True when `node` is a class instance whose members are exactly these, in
// this order, with one of the allowed kinds each.
bool Matches(const StreamNode* node, std::initializer_list<Member> members);

// The root of the graph, when it has this layout.
inline const StreamNode* Root(const ObjectGraph& graph, std::initializer_list<Member> members) {
  return Matches(graph.root, members) ? graph.root : nullptr;
}

// The Int32 value of a primitive member (after Matches said it is one).
int32_t Int32Member(const StreamNode& node, std::size_t index);

// Builds list records for one graph: one class description per element
// type, one shared empty items array per element type (as a fresh list of
// the format's system library has), and each distinct string once.
class ListBuilder {
 public:
  explicit ListBuilder(ObjectGraph& graph) : graph_(graph) {}
  StreamNode* Strings(const std::vector<std::string>& items);
  StreamNode* Ints(const std::vector<int>& items);

 private:
  ObjectGraph& graph_;
  const ClassInfo* stringList_ = nullptr;
  const ClassInfo* intList_ = nullptr;
  StreamNode* emptyStrings_ = nullptr;
  StreamNode* emptyInts_ = nullptr;
  std::unordered_map<std::string, StreamNode*> strings_;
};

// A list member's entries: the first _size items. A null list reads as an
// empty one, and a null string entry as an empty string. Anything that is
// not a list record of that element type throws SerializationException.
std::vector<std::string> ReadStrings(const Value& list, const char* what);
std::vector<int> ReadInts(const Value& list, const char* what);

}  // namespace knotwork::stream_layout
