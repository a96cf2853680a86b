#include "model/object_graph.h"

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
  return "unknown";
}

int ClassInfo::MemberIndex(std::string_view member) const {
  for (std::size_t i = 0; i < memberNames.size(); ++i)
    if (memberNames[i] == member) return static_cast<int>(i);
  return -1;
}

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
    case PrimitiveType::Int64: return static_cast<float>(static_cast<int64_t>(bits));
    case PrimitiveType::UInt64: return static_cast<float>(bits);
    default: return static_cast<float>(ToDouble());
  }
}

const Value* StreamNode::Member(std::string_view name) const {
  if (kind != NodeKind::Object || cls == nullptr) return nullptr;
  int i = cls->MemberIndex(name);
  return i < 0 || static_cast<std::size_t>(i) >= values.size() ? nullptr : &values[static_cast<std::size_t>(i)];
}

std::vector<int32_t> StreamNode::Int32s() const {
  std::vector<int32_t> out;
  out.reserve(primitives.size());
  for (uint64_t b : primitives) out.push_back(static_cast<int32_t>(static_cast<uint32_t>(b)));
  return out;
}

const ClassInfo* ObjectGraph::AddClass(ClassInfo info) {
  classes_.push_back(std::move(info));
  return &classes_.back();
}

StreamNode* ObjectGraph::AddNode(NodeKind kind) {
  nodes_.emplace_back();
  nodes_.back().kind = kind;
  return &nodes_.back();
}

StreamNode* ObjectGraph::AddString(std::string text) {
  StreamNode* n = AddNode(NodeKind::String);
  n->text = std::move(text);
  return n;
}

StreamNode* ObjectGraph::AddObject(const ClassInfo* cls) {
  StreamNode* n = AddNode(NodeKind::Object);
  n->cls = cls;
  n->values.resize(cls->memberNames.size());
  return n;
}

StreamNode* ObjectGraph::AddInt32Array(const std::vector<int32_t>& values) {
  StreamNode* n = AddNode(NodeKind::PrimitiveArray);
  n->elementType = TypeInfo::Primitive(PrimitiveType::Int32);
  n->primitives.reserve(values.size());
  for (int32_t v : values) n->primitives.push_back(static_cast<uint32_t>(v));
  return n;
}

StreamNode* ObjectGraph::AddArray(TypeInfo elementType, ArrayShape shape, std::size_t length) {
  StreamNode* n = AddNode(NodeKind::Array);
  n->elementType = std::move(elementType);
  n->arrayShape = shape;
  n->values.resize(length);
  return n;
}

}  // namespace knotwork
