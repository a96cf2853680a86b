#pragma once
// JSON for level designers: how knotwork-cli prints level and save files,
// reads a knot list back for `pack`, and reports on a puzzle for `info`.
//
// Floats are written with the fewest digits that read back as the same
// 32-bit value, and always with a fraction or an exponent ("1.0", "-0.0",
// "1e-07") so they never look like ints. JSON has no NaN or infinity; those
// are written as the strings "NaN", "Infinity" and "-Infinity", which `pack`
// reads back.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/knot_list.h"
#include "model/object_graph.h"

namespace knotwork {

// {"colors": [...], "knots": [[x, y, z], ...], "connections": [[...], ...],
//  "direction": [...]} — one knot or adjacency row per line.
std::string KnotListToJson(const KnotLIst& list);

// Any object graph: class instances as objects (members in stream order),
// vectors as [x, y, z], lists as arrays of their entries, nulls as null. A
// knot list prints exactly as KnotListToJson prints it, nulls kept.
std::string ObjectGraphToJson(const ObjectGraph& graph);

// A knot list's JSON (the layout above; each of the four members null or an
// array, each row null or an array) as the graph of a level file, nulls
// kept. Throws JsonError naming the place, e.g. "knots[3][1]: expected a
// number".
struct JsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
ObjectGraph KnotListGraphFromJson(std::string_view json);

// What is wrong with a puzzle, one sentence per finding: arrays of unequal
// length, neighbours that do not exist or are not listed back, line steps
// that leave the colour, colours that are not one line from end to end.
// Empty for a sound finished puzzle.
std::vector<std::string> FindPuzzleProblems(const KnotLIst& list);

// {"knotCount", "MaxColor", "GetEnds", "GetEndPairs", "FindNoColorRegions",
//  "CalculateAverageDistanceBetweenEnds", "problems"}; a query that the
// puzzle's faults make impossible is null, with the reason in "problems".
std::string PuzzleInfoJson(const KnotLIst& list);

// A single float in the format above.
std::string FloatToJson(float value);

}  // namespace knotwork
