#pragma once
// A vector as log text: "(x, y, z)", each coordinate with the fewest digits
// that read back as the same float.
#include <string>

#include "core/vector.h"

namespace knotwork::shapes {

std::string VectorText(const Vector3& v);

}  // namespace knotwork::shapes
