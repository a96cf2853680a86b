#pragma once
// A mesh as a Wavefront OBJ text, so designers can look at a level's surface
// in any 3D viewer: "v" lines, "vt" and "vn" lines where the mesh has them,
// then one "f" line per triangle (indices counted from 1, as OBJ does).
#include <string>
#include <string_view>

#include "core/mesh.h"

namespace knotwork {

std::string MeshToObj(const MeshData& mesh, std::string_view objectName);

}  // namespace knotwork
