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
  auto get = [&](const char* name) {
    const Value* v = record.Member(name);
    if (v == nullptr) throw SerializationException(std::string("a vector without member \"") + name + "\"");
    if (v->kind != Value::Kind::Primitive || !v->primitive.IsNumber())
      throw SerializationException(std::string("vector member \"") + name + "\" is not a number");
    return v->primitive.ToSingle();
  };
  return Vector3(get("x"), get("y"), get("z"));
}

}  // namespace knotwork
