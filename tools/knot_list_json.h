#pragma once
// JSON for level designers: how knotwork-cli prints a knot list, and the
// number format every command shares. Floats are written with the fewest
// digits that read back as the same 32-bit value, and always with a fraction
// or an exponent ("1.0", "-0.0", "1e-07") so they never look like ints.
// JSON has no NaN or infinity; those are written as the strings "NaN",
// "Infinity" and "-Infinity", which `pack` reads back.
#include <string>

#include "model/knot_list.h"

namespace knotwork {

// {"colors": [...], "knots": [[x, y, z], ...], "connections": [[...], ...],
//  "direction": [...]} — one knot or adjacency row per line.
std::string KnotListToJson(const KnotLIst& list);

// A single float in the format above.
std::string FloatToJson(float value);

}  // namespace knotwork
