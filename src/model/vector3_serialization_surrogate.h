#pragma once
// The codec of a 3D vector in a stream: a record of its own class with the
// Single members "x", "y", "z", always written in place (inside a position
// array) rather than referenced.
#include "core/vector.h"
#include "model/object_graph.h"

namespace knotwork {

class Vector3SerializationSurrogate {
 public:
  // The vector class description for a graph (one per graph).
  static const ClassInfo* AddVectorClass(ObjectGraph& graph);
  // Stores v as an in-place record of `vectorClass`, the floats bit for bit.
  static StreamNode* GetObjectData(const Vector3& v, ObjectGraph& graph, const ClassInfo* vectorClass);
  // Reads "x", "y" and "z" by name, converting other number kinds to float.
  // A record without one of them, or with a non-number there, throws
  // SerializationException.
  static Vector3 SetObjectData(const StreamNode& record);
};

}  // namespace knotwork
