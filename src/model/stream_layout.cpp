/*
 * Recognises records by the names and types of their members, and converts vectors of strings and
 * ints to and from list records. When writing, ListBuilder puts the entries in an items array and
 * wraps it in an object holding "_items", "_size" and "_version", reusing class descriptions,
 * strings and empty arrays kept for its graph. When reading, Matches judges the outer record
 * first; ReadStrings and ReadInts then have ListRecord check the list's own declaration and take
 * as many entries as its size says.
 */
#include "model/stream_layout.h"

#include <algorithm>

#include "model/serialization_exception.h"
#include "model/stream_names.h"

namespace knotwork::stream_layout {

// A null node is an ordinary "no", so Root can be asked about a graph without a root.
bool Matches(const StreamNode* node, std::initializer_list<Member> members) {
  if (node == nullptr || node->kind != NodeKind::Object || node->cls == nullptr) return false;
  const ClassInfo& cls = *node->cls;
  // Both lengths are checked up front because the loop indexes names and types with the same i.
  if (cls.memberNames.size() != members.size() || cls.memberTypes.size() != members.size()) return false;
  std::size_t i = 0;
  for (const Member& m : members) {
    const TypeInfo& t = cls.memberTypes[i];
    if (cls.memberNames[i] != m.name) return false;
    if (std::find(m.kinds.begin(), m.kinds.end(), t.kind) == m.kinds.end()) return false;
    // The primitive type has meaning only for these two kinds; for other kinds the expected value
    // is ignored.
    if ((t.kind == BinaryType::Primitive || t.kind == BinaryType::PrimitiveArray) && t.primitive != m.primitive)
      return false;
    ++i;
  }
  return true;
}

// The at() call throws std::out_of_range for an index past the record's members, but the type of
// the value is not checked here.
int32_t Int32Member(const StreamNode& node, std::size_t index) { return node.values.at(index).primitive.AsInt32(); }

namespace {

// The order of the three members is what List relies on when it fills values 0 to 2.
const ClassInfo* ListClass(ObjectGraph& graph, const char* name, TypeInfo items) {
  ClassInfo info;
  info.name = name;
  info.system = true;
  info.memberNames = {"_items", "_size", "_version"};
  info.memberTypes = {std::move(items), TypeInfo::Primitive(PrimitiveType::Int32),
                      TypeInfo::Primitive(PrimitiveType::Int32)};
  return graph.AddClass(std::move(info));
}

StreamNode* List(ObjectGraph& graph, const ClassInfo* cls, const StreamNode* items, std::size_t size) {
  StreamNode* list = graph.AddObject(cls);
  list->values[0] = Value::Of(items);
  list->values[1] = Value::Of(Primitive::Int32(static_cast<int32_t>(size)));
  list->values[2] = Value::Of(Primitive::Int32(0));
  return list;
}

// The list record behind a list member, and its _size.
const StreamNode* ListRecord(const Value& list, BinaryType itemsKind, const char* what, std::size_t* size) {
  // The pointer is taken before the kind is known but followed only after the kind test, thanks to
  // the short-circuit in the condition below.
  const StreamNode* n = list.node;
  if (list.kind != Value::Kind::Node || n->kind != NodeKind::Object)
    throw SerializationException(std::string(what) + " is not a list record");
  // Members are found by name, so a list record with them in another order, or with additional
  // ones, is accepted. Both indexes must be tested for -1 before they index memberTypes.
  const int items = n->cls->MemberIndex("_items"), sz = n->cls->MemberIndex("_size");
  if (items < 0 || sz < 0 || n->cls->memberTypes[items].kind != itemsKind ||
      (itemsKind == BinaryType::PrimitiveArray && n->cls->memberTypes[items].primitive != PrimitiveType::Int32) ||
      n->cls->memberTypes[sz].kind != BinaryType::Primitive ||
      n->cls->memberTypes[sz].primitive != PrimitiveType::Int32)
    throw SerializationException(std::string(what) + " is not a list of the expected kind");
  const int32_t s = n->values[sz].primitive.AsInt32();
  // Without this test a size of -1 would become a huge std::size_t in the cast below.
  if (s < 0) throw SerializationException(std::string(what) + " has a negative size");
  *size = static_cast<std::size_t>(s);
  return n;
}

[[noreturn]] void ShortItems(const char* what) {
  throw SerializationException(std::string(what) + ": the list holds fewer items than its size");
}

}  // namespace

// The class description is created on first use and reused, so a graph without string lists never
// gets one.
StreamNode* ListBuilder::Strings(const std::vector<std::string>& items) {
  if (!stringList_) stringList_ = ListClass(graph_, stream_names::kStringList, TypeInfo::Of(BinaryType::StringArray));
  StreamNode* array;
  if (items.empty()) {
    if (!emptyStrings_) emptyStrings_ = graph_.AddArray(TypeInfo::Of(BinaryType::String), ArrayShape::Single, 0);
    array = emptyStrings_;
  } else {
    array = graph_.AddArray(TypeInfo::Of(BinaryType::String), ArrayShape::Single, items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The map lives as long as the builder, so strings are shared across lists too. For {"a",
      // "b", "a"} two string nodes are added, and the third slot points at the first node.
      auto [it, fresh] = strings_.try_emplace(items[i], nullptr);
      if (fresh) it->second = graph_.AddString(items[i]);
      array->values[i] = Value::Of(it->second);
    }
  }
  return List(graph_, stringList_, array, items.size());
}

StreamNode* ListBuilder::Ints(const std::vector<int>& items) {
  if (!intList_) intList_ = ListClass(graph_, stream_names::kInt32List, TypeInfo::PrimitiveArray(PrimitiveType::Int32));
  StreamNode* array;
  if (items.empty()) {
    if (!emptyInts_) emptyInts_ = graph_.AddInt32Array({});
    array = emptyInts_;
  } else {
    array = graph_.AddInt32Array(items);
  }
  return List(graph_, intList_, array, items.size());
}

std::vector<std::string> ReadStrings(const Value& list, const char* what) {
  if (list.IsNull()) return {};
  std::size_t size = 0;
  const StreamNode* n = ListRecord(list, BinaryType::StringArray, what, &size);
  const Value& itemsValue = n->values[static_cast<std::size_t>(n->cls->MemberIndex("_items"))];
  // Returns before the items are looked at, so a list of size 0 is accepted even when its "_items"
  // is null.
  if (size == 0) return {};
  const StreamNode* items = itemsValue.node;
  if (itemsValue.kind != Value::Kind::Node || items->kind != NodeKind::Array)
    throw SerializationException(std::string(what) + ": the list's items are not an array");
  // The array may be longer than the size: with 4 slots and a size of 3, the first three are read
  // and the fourth is ignored. Only a shorter array is an error.
  if (items->values.size() < size) ShortItems(what);
  std::vector<std::string> out;
  out.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const Value& e = items->values[i];
    if (e.IsNull()) {
      out.emplace_back();
    } else if (e.kind == Value::Kind::Node && e.node->kind == NodeKind::String) {
      out.push_back(e.node->text);
    } else {
      throw SerializationException(std::string(what) + ": entry " + std::to_string(i) + " is not a string");
    }
  }
  return out;
}

std::vector<int> ReadInts(const Value& list, const char* what) {
  if (list.IsNull()) return {};
  std::size_t size = 0;
  const StreamNode* n = ListRecord(list, BinaryType::PrimitiveArray, what, &size);
  const Value& itemsValue = n->values[static_cast<std::size_t>(n->cls->MemberIndex("_items"))];
  if (size == 0) return {};
  const StreamNode* items = itemsValue.node;
  // The class declared an int array, but the array record carries its own element type, so that is
  // checked as well.
  if (itemsValue.kind != Value::Kind::Node || items->kind != NodeKind::PrimitiveArray ||
      items->elementType->primitive != PrimitiveType::Int32)
    throw SerializationException(std::string(what) + ": the list's items are not an int array");
  if (items->primitives.size() < size) ShortItems(what);
  std::vector<int> out;
  out.reserve(size);
  // Keeps the low 32 bits and reads them as signed, so 0xFFFFFFFF comes out as -1.
  for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<int32_t>(static_cast<uint32_t>(items->primitives[i])));
  return out;
}

}  // namespace knotwork::stream_layout
