/*
 * Turns a vector into a record of three floats and back. A writer calls AddVectorClass once for
 * its graph and hands the result to GetObjectData for each vector. Reading first tries the exact
 * layout written here, by position, and otherwise looks the members up by name and converts them.
 */
#include "model/vector3_serialization_surrogate.h"

#include <string>

#include "model/serialization_exception.h"
#include "model/stream_names.h"

namespace knotwork {

const ClassInfo* Vector3SerializationSurrogate::AddVectorClass(ObjectGraph& graph) {
  ClassInfo info;
  info.name = stream_names::kVector3;
  info.library = stream_names::kEngineLibrary;
  info.memberNames = {"x", "y", "z"};
  info.memberTypes.assign(3, TypeInfo::Primitive(PrimitiveType::Single));
  return graph.AddClass(std::move(info));
}

StreamNode* Vector3SerializationSurrogate::GetObjectData(const Vector3& v, ObjectGraph& graph,
                                                         const ClassInfo* vectorClass) {
  StreamNode* n = graph.AddObject(vectorClass);
  n->inlined = true;
  n->values[0] = Value::Of(Primitive::Single(v.x));
  n->values[1] = Value::Of(Primitive::Single(v.y));
  n->values[2] = Value::Of(Primitive::Single(v.z));
  return n;
}

Vector3 Vector3SerializationSurrogate::SetObjectData(const StreamNode& record) {
  // The usual record: exactly x, y, z as floats, in that order.
  if (record.cls != nullptr && record.values.size() == 3) {
    const auto& names = record.cls->memberNames;
    // Indexes names without a bounds check, so the length test has to stay first in the condition
    // below.
    auto is = [&](std::size_t i, char c) { return names[i].size() == 1 && names[i][0] == c; };
    auto single = [&](std::size_t i) {
      return record.values[i].kind == Value::Kind::Primitive && record.values[i].primitive.type == PrimitiveType::Single;
    };
    if (names.size() == 3 && is(0, 'x') && is(1, 'y') && is(2, 'z') && single(0) && single(1) && single(2))
      return Vector3(record.values[0].primitive.AsSingle(), record.values[1].primitive.AsSingle(),
                     record.values[2].primitive.AsSingle());
  }
  // The slower path for other layouts: members z=1, x=2, y=3 give the vector (2, 3, 1), and
  // integers or doubles are converted.
  auto get = [&](const char* name) {
    const Value* v = record.Member(name);
    if (v == nullptr) throw SerializationException(std::string("a vector without member \"") + name + "\"");
    if (v->kind != Value::Kind::Primitive || !v->primitive.IsNumber())
      throw SerializationException(std::string("vector member \"") + name + "\" is not a number");
    return v->primitive.ToSingle();
  };
  // C++ leaves the order of these three calls open, so when two members are missing, either may be
  // the one named in the exception.
  return Vector3(get("x"), get("y"), get("z"));
}

}  // namespace knotwork
