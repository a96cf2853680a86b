#pragma once
// The closed, flat-shaded box both box mesh builders make: six faces with
// four vertices each, from eight corners c0..c7.
#include <array>

#include "core/mesh.h"
#include "core/vector.h"

namespace knotwork::shapes {

enum class BoxWinding {
  // Triangles (b+3, b+1, b) and (b+3, b+2, b+1) per face: the cube's corners.
  Cube,
  // Triangles (b, b+1, b+3) and (b+1, b+2, b+3): the cuboid's corners are the
  // cube's mirrored in z, so the same face table needs the opposite turn.
  Cuboid,
};

// Faces, in vertex order: (c0 c1 c2 c3), (c7 c4 c0 c3), (c4 c5 c1 c0),
// (c6 c7 c3 c2), (c5 c6 c2 c1), (c7 c6 c5 c4); every face's texture
// coordinates run (1, 1), (0, 1), (0, 0), (1, 0).
MeshData BoxMesh(const std::array<Vector3, 8>& corners, const std::array<Vector3, 6>& faceNormals,
                 BoxWinding winding);

}  // namespace knotwork::shapes
