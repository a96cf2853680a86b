#pragma once
// The object graph of one object stream, as the reader finds it and the
// writer takes it: class instances with their member values, arrays, strings.
// Nulls stay nulls here; it is the typed records (KnotLIst and the save
// records) that decide what a null means.
//
// The graph owns every node; values point at nodes by plain pointers, so
// shared and even cyclic references (legal in a stream) cost nothing and
// leak nothing.
#include <cstdint>
#include <algorithm>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace knotwork {

// The primitive kinds of the format (their numbers are the format's).
enum class PrimitiveType : uint8_t {
  Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8,
  Int64 = 9, SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14,
  UInt32 = 15, UInt64 = 16, Null = 17, String = 18,
};

// How a member or an array element is typed in the stream.
enum class BinaryType : uint8_t {
  Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4,
  ObjectArray = 5, StringArray = 6, PrimitiveArray = 7,
};

// Byte size of a fixed-size primitive; 0 for the kinds we do not read
// (Char, Decimal: variable length) and for Null and String.
int PrimitiveSize(PrimitiveType type);
const char* PrimitiveTypeName(PrimitiveType type);

struct TypeInfo {
  BinaryType kind = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // for Primitive and PrimitiveArray
  std::string className;                          // for SystemClass and Class
  std::string library;                            // for Class: the library's name

  static TypeInfo Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
  static TypeInfo PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
  static TypeInfo SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}}; }
  static TypeInfo Class(std::string name, std::string library) {
    return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
  }
  static TypeInfo Of(BinaryType kind) { return {kind, PrimitiveType::Null, {}, {}}; }
  bool operator==(const TypeInfo&) const = default;
};

// A class description: written once per stream, shared by every instance.
struct ClassInfo {
  std::string name;
  std::string library;  // empty for the system library's classes
  bool system = false;
  std::vector<std::string> memberNames;
  std::vector<TypeInfo> memberTypes;

  // Position of the member with this name, or -1.
  int MemberIndex(std::string_view member) const;
};

// A primitive value, bit for bit as it was stored.
struct Primitive {
  PrimitiveType type = PrimitiveType::Int32;
  uint64_t bits = 0;

  static Primitive Int32(int32_t v) { return {PrimitiveType::Int32, static_cast<uint32_t>(v)}; }
  static Primitive Single(float v);
  int32_t AsInt32() const { return static_cast<int32_t>(static_cast<uint32_t>(bits)); }
  float AsSingle() const;
  // Any number kind converted (as a cast would) to a double or a float.
  double ToDouble() const;
  float ToSingle() const;
  bool IsNumber() const;
};

struct StreamNode;

// A fixed-length run of elements that the graph owns: member values, array
// elements, primitive array contents. Graphs have thousands of these; one
// allocation each would cost more than all the reading.
template <typename T>
class GraphSpan {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T& at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("graph span index");
    return data_[i];
  }
  // Fills every slot; the length is fixed when the node is made.
  GraphSpan& operator=(std::initializer_list<T> items) {
    if (items.size() != size_) throw std::length_error("graph span: wrong number of items");
    std::copy(items.begin(), items.end(), data_);
    return *this;
  }

 private:
  friend class ObjectGraph;
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

struct Value {
  enum class Kind : uint8_t { Null, Primitive, Node };
  Kind kind = Kind::Null;
  Primitive primitive;
  const StreamNode* node = nullptr;

  static Value Null() { return {}; }
  static Value Of(Primitive p) { return {Kind::Primitive, p, nullptr}; }
  static Value Of(const StreamNode* n) { return n ? Value{Kind::Node, {}, n} : Value{}; }
  bool IsNull() const { return kind == Kind::Null; }
};

enum class NodeKind : uint8_t {
  String,          // text
  Object,          // cls + values (one per member)
  PrimitiveArray,  // elementType.primitive + primitives
  Array,           // elementType + values (elements), arrayShape
};

enum class ArrayShape : uint8_t { Single = 0, Jagged = 1 };

struct StreamNode {
  NodeKind kind = NodeKind::Object;
  // An object written in place (a struct inside its owner, like a vector in
  // a position array) rather than referenced.
  bool inlined = false;
  int32_t id = 0;  // as read; the writer numbers afresh
  std::string text;
  const ClassInfo* cls = nullptr;
  GraphSpan<Value> values;
  ArrayShape arrayShape = ArrayShape::Single;
  const TypeInfo* elementType = &kNoElementType;  // owned by the graph
  GraphSpan<uint64_t> primitives;

  static const TypeInfo kNoElementType;

  // Member value by name (objects); nullptr when there is no such member.
  const Value* Member(std::string_view name) const;
  // Int32 array contents (PrimitiveArray of Int32 only).
  std::vector<int32_t> Int32s() const;
};

class ObjectGraph {
 public:
  ObjectGraph() = default;
  ObjectGraph(ObjectGraph&&) = default;
  ObjectGraph& operator=(ObjectGraph&&) = default;
  ObjectGraph(const ObjectGraph&) = delete;
  ObjectGraph& operator=(const ObjectGraph&) = delete;

  const ClassInfo* AddClass(ClassInfo info);
  const TypeInfo* AddType(TypeInfo type);
  const TypeInfo* PrimitiveElement(PrimitiveType type);  // one per graph and kind
  StreamNode* AddNode(NodeKind kind);
  StreamNode* AddString(std::string text);
  StreamNode* AddObject(const ClassInfo* cls);  // values sized to the members, all null
  StreamNode* AddInt32Array(const std::vector<int32_t>& values);
  StreamNode* AddPrimitiveArray(PrimitiveType type, std::size_t length);  // all zero
  StreamNode* AddArray(TypeInfo elementType, ArrayShape shape, std::size_t length);

  const StreamNode* root = nullptr;
  // Size of the stream the graph was read from (0 for a graph built in
  // code). Shared references let a small stream describe a huge tree;
  // whoever unfolds one into plain copies keeps its work in proportion to
  // this.
  std::size_t sourceBytes = 0;
  std::size_t NodeCount() const { return nodeCount_; }
  // Roughly the size of the stream this graph makes (for buffer sizing).
  std::size_t EstimatedStreamBytes() const;

 private:
  // Nodes live in blocks that never move: values point at them.
  static constexpr std::size_t kBlock = 256;
  std::vector<std::unique_ptr<StreamNode[]>> blocks_;
  std::size_t nodeCount_ = 0;
  std::deque<ClassInfo> classes_;
  std::deque<TypeInfo> types_;

  template <typename T>
  struct Pool {
    std::vector<std::unique_ptr<T[]>> chunks;
    T* current = nullptr;
    std::size_t used = 0, capacity = 0;
    T* Take(std::size_t n);
  };
  Pool<Value> values_;
  Pool<uint64_t> primitives_;
  const TypeInfo* primitiveTypes_[32] = {};
};

}  // namespace knotwork
