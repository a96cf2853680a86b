/*
 * Converts a knot list to an object graph and back; the byte encoding is left to the object stream
 * functions. Writing registers the class descriptions, then builds one root object and fills its
 * four values by position. Reading compares the root's layout first, which separates another
 * record from a knot list, and only then checks the values, where a mismatch throws. Both
 * directions share the value positions 0 to 3, so a change to the member order has to reach the
 * layout test, the class description, the writer and the reader together.
 */
#include "model/knot_list_stream.h"

#include <string>

#include "model/stream_layout.h"
#include "model/stream_names.h"
#include "model/vector3_serialization_surrogate.h"

namespace knotwork {
namespace {

using stream_layout::Member;

// The two members that hold arrays of records accept either class tag, while the two int arrays
// must also be declared as Int32.
bool IsLayout(const StreamNode* node) {
  return stream_layout::Matches(
      node, {Member{"colors", {BinaryType::PrimitiveArray}, PrimitiveType::Int32},
             Member{"knots", {BinaryType::Class, BinaryType::SystemClass}},
             Member{"connections", {BinaryType::SystemClass, BinaryType::Class}},
             Member{"direction", {BinaryType::PrimitiveArray}, PrimitiveType::Int32}});
}

[[noreturn]] void Bad(const std::string& what) { throw SerializationException("knot list: " + what); }

std::vector<int> Ints(const Value& v, const char* member) {
  if (v.IsNull()) return {};
  // The order of these tests matters: the node is looked at only once the value is known to hold
  // one, and its element type only once it is a primitive array.
  if (v.kind != Value::Kind::Node || v.node->kind != NodeKind::PrimitiveArray ||
      v.node->elementType->primitive != PrimitiveType::Int32)
    Bad(std::string(member) + " is not an int array");
  return v.node->Int32s();
}

}  // namespace

KnotListClasses AddKnotListClasses(ObjectGraph& graph) {
  ClassInfo info;
  info.name = "KnotLIst";
  info.library = stream_names::kGameLibrary;
  info.memberNames = {"colors", "knots", "connections", "direction"};
  info.memberTypes = {TypeInfo::PrimitiveArray(PrimitiveType::Int32),
                      TypeInfo::Class(stream_names::kVector3Array, stream_names::kEngineLibrary),
                      TypeInfo::SystemClass(stream_names::kJaggedInt32),
                      TypeInfo::PrimitiveArray(PrimitiveType::Int32)};
  // Both pointers refer to descriptions the graph holds, so they must not be used after it is
  // gone.
  return {graph.AddClass(std::move(info)), Vector3SerializationSurrogate::AddVectorClass(graph)};
}

ObjectGraph KnotListToObjectGraph(const KnotLIst& list) {
  ObjectGraph g;
  const KnotListClasses cls = AddKnotListClasses(g);
  StreamNode* root = g.AddObject(cls.knotList);
  root->values[0] = Value::Of(g.AddInt32Array(list.colors));

  StreamNode* knots = g.AddArray(TypeInfo::Class(stream_names::kVector3, stream_names::kEngineLibrary),
                                 ArrayShape::Single, list.knots.size());
  for (std::size_t i = 0; i < list.knots.size(); ++i)
    knots->values[i] = Value::Of(Vector3SerializationSurrogate::GetObjectData(list.knots[i], g, cls.vector));
  root->values[1] = Value::Of(knots);

  StreamNode* rows = g.AddArray(TypeInfo::PrimitiveArray(PrimitiveType::Int32), ArrayShape::Jagged,
                                list.connections.size());
  // A knot without neighbours still gets a row of length 0, so row i stays the row of knot i.
  for (std::size_t i = 0; i < list.connections.size(); ++i)
    rows->values[i] = Value::Of(g.AddInt32Array(list.connections[i]));
  root->values[2] = Value::Of(rows);

  root->values[3] = Value::Of(g.AddInt32Array(list.direction));
  g.root = root;
  return g;
}

bool HasKnotListLayout(const StreamNode* node) { return IsLayout(node); }

std::optional<KnotLIst> KnotListFromObjectGraph(const ObjectGraph& graph) {
  if (!IsLayout(graph.root)) return std::nullopt;
  const StreamNode& root = *graph.root;
  KnotLIst list;
  list.colors = Ints(root.values[0], "colors");
  list.direction = Ints(root.values[3], "direction");

  if (const Value& v = root.values[1]; !v.IsNull()) {
    if (v.kind != Value::Kind::Node || v.node->kind != NodeKind::Array) Bad("knots is not an array");
    list.knots.reserve(v.node->values.size());
    for (std::size_t i = 0; i < v.node->values.size(); ++i) {
      const Value& e = v.node->values[i];
      if (e.kind != Value::Kind::Node || e.node->kind != NodeKind::Object)
        Bad("knot " + std::to_string(i) + " is not a vector record");
      list.knots.push_back(Vector3SerializationSurrogate::SetObjectData(*e.node));
    }
  }

  if (const Value& v = root.values[2]; !v.IsNull()) {
    if (v.kind != Value::Kind::Node || v.node->kind != NodeKind::Array) Bad("connections is not an array");
    // Rows may be shared in a stream; unfolding them is kept in proportion
    // to the stream's size, with room to spare for any honest level.
    std::size_t budget = graph.sourceBytes == 0 ? SIZE_MAX : graph.sourceBytes * 2 + 4096;
    list.connections.resize(v.node->values.size());
    for (std::size_t i = 0; i < v.node->values.size(); ++i) {
      const Value& e = v.node->values[i];
      // The resize above has already made this row an empty vector, so skipping a null keeps later
      // rows at their knot ids.
      if (e.IsNull()) continue;
      if (e.kind != Value::Kind::Node || e.node->kind != NodeKind::PrimitiveArray ||
          e.node->elementType->primitive != PrimitiveType::Int32)
        Bad("connections row " + std::to_string(i) + " is not an int array");
      // The test comes before the subtraction, so the unsigned budget cannot wrap. A stream of
      // 1000 bytes allows 1000 * 2 + 4096 = 6096 neighbour entries over all rows together.
      if (e.node->primitives.size() > budget) Bad("shared rows unfold far beyond the size of the stream");
      budget -= e.node->primitives.size();
      list.connections[i] = e.node->Int32s();
    }
  }
  // Only the types of the values are settled here. Equal array lengths, existing neighbour ids and
  // valid directions are what LevelProblems tests.
  return list;
}

std::vector<uint8_t> Serialize(const KnotLIst& list) { return WriteObjectStream(KnotListToObjectGraph(list)); }

template <>
std::optional<KnotLIst> Deserialize<KnotLIst>(std::span<const uint8_t> bytes) {
  // The temporary graph lives until the conversion returns, and the list copies its numbers out,
  // so nothing in the result points into the graph.
  return KnotListFromObjectGraph(ReadObjectStream(bytes));
}

}  // namespace knotwork
