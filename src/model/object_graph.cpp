/*
 * Builds and owns the node graph that stands between records and the byte stream. Nodes come from
 * fixed-size blocks, and their values and primitives are runs cut from pooled chunks, so adding a
 * node seldom allocates. Class and type descriptions live in the graph as well, and nodes refer to
 * them by pointer. A primitive is kept as a 64-bit pattern whose type decides how it is read back.
 * The typed Add functions take a node from AddNode and attach its storage; the caller then fills
 * in the values.
 */
#include "model/object_graph.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace knotwork {

int PrimitiveSize(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    // Types without a fixed width here, such as Char, Decimal and String, give 0, so test for that
    // before dividing by the size.
    default: return 0;
  }
}

const char* PrimitiveTypeName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  // Reached by a value outside the enum, for instance one cast from a raw byte.
  return "unknown";
}

int ClassInfo::MemberIndex(std::string_view member) const {
  for (std::size_t i = 0; i < memberNames.size(); ++i)
    if (memberNames[i] == member) return static_cast<int>(i);
  return -1;
}

// The float's pattern sits in the low 32 bits: 1.0f is kept as 0x3F800000, not as the number 1.
Primitive Primitive::Single(float v) { return {PrimitiveType::Single, std::bit_cast<uint32_t>(v)}; }

float Primitive::AsSingle() const { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }

bool Primitive::IsNumber() const {
  switch (type) {
    case PrimitiveType::Byte: case PrimitiveType::SByte: case PrimitiveType::Int16:
    case PrimitiveType::UInt16: case PrimitiveType::Int32: case PrimitiveType::UInt32:
    case PrimitiveType::Int64: case PrimitiveType::UInt64: case PrimitiveType::Single:
    case PrimitiveType::Double: return true;
    default: return false;
  }
}

// Each integer kind is first cut to its own width and sign, so an Int16 with the low bits 0xFFFF
// gives -1 and not 65535. Kinds without a numeric reading give 0.
double Primitive::ToDouble() const {
  switch (type) {
    case PrimitiveType::Boolean: return bits != 0 ? 1.0 : 0.0;
    case PrimitiveType::Byte: return static_cast<uint8_t>(bits);
    case PrimitiveType::SByte: return static_cast<int8_t>(bits);
    case PrimitiveType::Int16: return static_cast<int16_t>(bits);
    case PrimitiveType::UInt16: return static_cast<uint16_t>(bits);
    case PrimitiveType::Int32: return AsInt32();
    case PrimitiveType::UInt32: return static_cast<uint32_t>(bits);
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return static_cast<double>(static_cast<int64_t>(bits));
    case PrimitiveType::UInt64: return static_cast<double>(bits);
    case PrimitiveType::Single: return AsSingle();
    case PrimitiveType::Double: return std::bit_cast<double>(bits);
    default: return 0.0;
  }
}

float Primitive::ToSingle() const {
  // Straight from the integer kinds: going through double first could round twice.
  switch (type) {
    case PrimitiveType::Single: return AsSingle();
    // For 2^60 + 2^36 + 1, a double drops the 1 and leaves a tie that rounds down to 2^60, while
    // the direct cast rounds up to 2^60 + 2^37.
    case PrimitiveType::Int64: return static_cast<float>(static_cast<int64_t>(bits));
    case PrimitiveType::UInt64: return static_cast<float>(bits);
    default: return static_cast<float>(ToDouble());
  }
}

const Value* StreamNode::Member(std::string_view name) const {
  if (kind != NodeKind::Object || cls == nullptr) return nullptr;
  int i = cls->MemberIndex(name);
  // A node with fewer values than its class has members gives null for the ones it lacks.
  return i < 0 || static_cast<std::size_t>(i) >= values.size() ? nullptr : &values[static_cast<std::size_t>(i)];
}

std::vector<int32_t> StreamNode::Int32s() const {
  std::vector<int32_t> out;
  out.reserve(primitives.size());
  for (uint64_t b : primitives) out.push_back(static_cast<int32_t>(static_cast<uint32_t>(b)));
  return out;
}

const TypeInfo StreamNode::kNoElementType{};

// Nodes keep the returned pointer, so types_ has to be a container that leaves its elements in
// place as it grows.
const TypeInfo* ObjectGraph::AddType(TypeInfo type) {
  types_.push_back(std::move(type));
  return &types_.back();
}

const TypeInfo* ObjectGraph::PrimitiveElement(PrimitiveType type) {
  const auto i = static_cast<std::size_t>(type) % 32;
  // Made on first use and then shared, so thousands of int rows need a single description.
  if (!primitiveTypes_[i]) primitiveTypes_[i] = AddType(TypeInfo::Primitive(type));
  return primitiveTypes_[i];
}

// A rough size, not a bound: each primitive counts as 4 bytes whatever its type. A graph holding
// just one array of 10 ints gives 256 + 16 + 40 = 312.
std::size_t ObjectGraph::EstimatedStreamBytes() const {
  std::size_t bytes = 256;
  for (std::size_t i = 0; i < nodeCount_; ++i) {
    const StreamNode& n = blocks_[i / kBlock][i % kBlock];
    bytes += 16 + n.text.size() + 5 * n.values.size() + 4 * n.primitives.size();
  }
  return bytes;
}

const ClassInfo* ObjectGraph::AddClass(ClassInfo info) {
  classes_.push_back(std::move(info));
  return &classes_.back();
}

StreamNode* ObjectGraph::AddNode(NodeKind kind) {
  // new[] without "()" runs the members' initialisers only; no clearing first.
  if (nodeCount_ % kBlock == 0) blocks_.emplace_back(new StreamNode[kBlock]);
  // Growing blocks_ moves the pointers to the blocks and not the nodes, so node addresses handed
  // out earlier stay valid.
  StreamNode* n = &blocks_.back()[nodeCount_ % kBlock];
  ++nodeCount_;
  n->kind = kind;
  return n;
}

StreamNode* ObjectGraph::AddString(std::string text) {
  StreamNode* n = AddNode(NodeKind::String);
  n->text = std::move(text);
  return n;
}

namespace {
// Numbers start at zero; values get their members' initialisers without a
// clearing pass before.
template <typename T>
std::unique_ptr<T[]> NewChunk(std::size_t n) {
  if constexpr (std::is_arithmetic_v<T>) return std::make_unique<T[]>(n);
  else return std::unique_ptr<T[]>(new T[n]);
}
}  // namespace

// Cuts a run of n elements from the current chunk. Runs are not given back one by one; they last
// as long as their chunk.
template <typename T>
T* ObjectGraph::Pool<T>::Take(std::size_t n) {
  constexpr std::size_t kMaxChunk = 4096;
  if (n == 0) return nullptr;
  if (n > kMaxChunk / 4) {  // a long run gets a chunk of its own
    // The current chunk is left as it was, so short runs go on filling it. That is why current is
    // kept apart from chunks.back().
    chunks.push_back(NewChunk<T>(n));
    return chunks.back().get();
  }
  // With 60 of 64 used, a run of 10 does not fit: a chunk of 128 is started, the 4 left over stay
  // unused, and used becomes 10. As n is at most 1024 here, the lower clamp limit cannot pass the
  // upper one.
  if (n > capacity - used) {
    // Small graphs (a save file) stay small; big ones soon get big chunks.
    const std::size_t size = std::clamp<std::size_t>(capacity * 2, std::max<std::size_t>(64, n), kMaxChunk);
    chunks.push_back(NewChunk<T>(size));
    current = chunks.back().get();
    used = 0;
    capacity = size;
  }
  T* p = current + used;
  used += n;
  return p;
}

// Gives the object one value per class member, in member order. The class must be complete by now,
// since the count is fixed here.
StreamNode* ObjectGraph::AddObject(const ClassInfo* cls) {
  StreamNode* n = AddNode(NodeKind::Object);
  n->cls = cls;
  n->values.data_ = values_.Take(cls->memberNames.size());
  n->values.size_ = cls->memberNames.size();
  return n;
}

StreamNode* ObjectGraph::AddPrimitiveArray(PrimitiveType type, std::size_t length) {
  StreamNode* n = AddNode(NodeKind::PrimitiveArray);
  n->elementType = PrimitiveElement(type);
  // Length 0 gives a null pointer with size 0; otherwise the numbers start at zero, because pool
  // memory is not reused.
  n->primitives.data_ = primitives_.Take(length);
  n->primitives.size_ = length;
  return n;
}

StreamNode* ObjectGraph::AddInt32Array(const std::vector<int32_t>& values) {
  StreamNode* n = AddPrimitiveArray(PrimitiveType::Int32, values.size());
  // Going through uint32_t keeps the upper half clear: -1 is stored as 0xFFFFFFFF, and Int32s
  // turns it back into -1.
  for (std::size_t i = 0; i < values.size(); ++i) n->primitives[i] = static_cast<uint32_t>(values[i]);
  return n;
}

StreamNode* ObjectGraph::AddArray(TypeInfo elementType, ArrayShape shape, std::size_t length) {
  StreamNode* n = AddNode(NodeKind::Array);
  n->elementType = AddType(std::move(elementType));
  n->arrayShape = shape;
  n->values.data_ = values_.Take(length);
  n->values.size_ = length;
  return n;
}

}  // namespace knotwork
