#pragma once
// KnotLIst in an object stream: the record of a level file.
//
// Members in stream order: colors (int array), knots (array of in-place
// vector records), connections (jagged int array), direction (int array).
// Reading keeps what the record class allows: a null member or a null row
// becomes an empty vector. Writing always writes arrays (length 0 when
// empty), so a list read back equals the list written.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/knot_list.h"
#include "model/object_graph.h"
#include "model/object_stream.h"

namespace knotwork {

struct KnotListClasses {
  const ClassInfo* knotList;
  const ClassInfo* vector;
};
// The class descriptions of a knot list stream, for tools that build the
// graph themselves (to keep nulls, say).
KnotListClasses AddKnotListClasses(ObjectGraph& graph);

ObjectGraph KnotListToObjectGraph(const KnotLIst& list);
// True for a class instance with the knot list's member layout.
bool HasKnotListLayout(const StreamNode* node);
// nullopt when the root has another layout; SerializationException when it
// has the layout but its values do not fit it.
std::optional<KnotLIst> KnotListFromObjectGraph(const ObjectGraph& graph);

std::vector<uint8_t> Serialize(const KnotLIst& list);
template <>
std::optional<KnotLIst> Deserialize<KnotLIst>(std::span<const uint8_t> bytes);

}  // namespace knotwork
