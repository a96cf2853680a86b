// Flat and box lattices: the plane, the solid cuboid and the cube (surface or
// solid). Ids and neighbour order are fixed; see knot_list.h.
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/knot_list.h"
#include "shapes/lattice_frame.h"

namespace knotwork {

// Builds a grid centred on the origin: width 3 and distance 2 give x = -2, 0, 2. Each link is
// listed once, at the knot with the lower id. A width or height of zero or less leaves both lists
// empty.
KnotLIst KnotLIst::CreatePlane(int width, int heigth, float distance) {
  std::vector<Vector3> knots;
  std::vector<std::vector<int>> forward;
  if (width > 0 && heigth > 0) {
    // The product is taken in double so that large sizes cannot overflow int before the check; the
    // reserves come after it, so a refused size allocates nothing.
    shapes::CheckKnotCount(double(width) * heigth, "CreatePlane");
    knots.reserve(static_cast<size_t>(width) * heigth);
    forward.reserve(knots.capacity());
  }
  // Ids run along y first: id = i·heigth + j.
  for (int i = 0; i < width; ++i) {
    for (int j = 0; j < heigth; ++j) {
      const int id = i * heigth + j;
      knots.emplace_back(static_cast<float>(width - 1) * -0.5f * distance + static_cast<float>(i) * distance,
                         static_cast<float>(heigth - 1) * -0.5f * distance + static_cast<float>(j) * distance, 0.0f);
      std::vector<int>& next = forward.emplace_back();
      if (j < heigth - 1) next.push_back(id + 1);        // +y
      if (i < width - 1) next.push_back(id + heigth);    // +x
    }
  }
  return shapes::FinishLattice(std::move(knots), std::move(forward));
}

KnotLIst KnotLIst::CreateCuboid(int x_size, int y_size, int z_size, float distance) {
  std::vector<Vector3> knots;
  std::vector<std::vector<int>> forward;
  if (x_size > 0 && y_size > 0 && z_size > 0) {
    shapes::CheckKnotCount(double(x_size) * y_size * z_size, "CreateCuboid");
    knots.reserve(static_cast<size_t>(x_size) * y_size * z_size);
    forward.reserve(knots.capacity());
  }
  const float x0 = static_cast<float>(1 - x_size) * 0.5f * distance;
  const float y0 = static_cast<float>(1 - y_size) * 0.5f * distance;
  const float z0 = static_cast<float>(1 - z_size) * 0.5f * distance;
  for (int i = 0; i < x_size; ++i) {
    for (int j = 0; j < y_size; ++j) {
      for (int k = 0; k < z_size; ++k) {
        // The id must equal the knot's position in `knots`, which holds because z runs fastest,
        // then y, then x. For sizes 2, 3, 4 the last knot is (1 * 3 + 2) * 4 + 3 = 23, and the
        // steps to the +z, +y and +x neighbours are 1, 4 and 12.
        const int id = (i * y_size + j) * z_size + k;
        knots.emplace_back(x0 + static_cast<float>(i) * distance, y0 + static_cast<float>(j) * distance,
                           z0 + static_cast<float>(k) * distance);
        std::vector<int>& next = forward.emplace_back();
        if (k < z_size - 1) next.push_back(id + 1);  // +z
        // Vertical links only on the four side faces: the block is stacked
        // layers that are joined around their rim.
        const bool sideFace = i == 0 || k == z_size - 1 || i == x_size - 1 || k == 0;
        if (j < y_size - 1 && sideFace) next.push_back(id + z_size);  // +y
        if (i < x_size - 1) next.push_back(id + y_size * z_size);     // +x
      }
    }
  }
  return shapes::FinishLattice(std::move(knots), std::move(forward));
}

// Unlike the plane and the cuboid, this finds links by measuring distances, because leaving out
// inner points closes up the ids. In a hollow cube of size 3 the centre is skipped, so the point
// (1, 1, 2) gets id 13 instead of 14 and fixed id steps no longer work.
KnotLIst KnotLIst::CreateCube(int size, float distance, bool inside) {
  if (size < 0) throw std::invalid_argument("CreateCube: size must not be negative (got " + std::to_string(size) + ")");
  const double s = size;
  // The surface count is s³ - (s - 2)³, so size 3 gives 54 - 36 + 8 = 26. Below 3 every point lies
  // on the surface and the cube is used, since the formula would give 2 for size 1.
  shapes::CheckKnotCount(inside || size < 3 ? s * s * s : 6 * s * s - 12 * s + 8, "CreateCube");
  const float a = static_cast<float>(size - 1) * 0.5f * distance;
  std::vector<Vector3> knots;
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) {
      for (int k = 0; k < size; ++k) {
        const bool surface = i == 0 || j == 0 || k == 0 || i == size - 1 || j == size - 1 || k == size - 1;
        if (!inside && !surface) continue;
        knots.emplace_back(static_cast<float>(i) * distance - a, static_cast<float>(j) * distance - a,
                           static_cast<float>(k) * distance - a);
      }
    }
  }

  // Neighbours by distance over all pairs; 1.1 joins axis neighbours and no
  // diagonal pair (√2 apart).
  const float bound = shapes::SquaredLengthBound(1.1f * distance);
  const int n = static_cast<int>(knots.size());
  std::vector<std::vector<int>> forward(n);
  // Starting q after p visits each pair once, lists each link at its lower id and keeps neighbours
  // in ascending order. The work grows with the square of the knot count: 26 knots make 325 pairs.
  for (int p = 0; p + 1 < n; ++p) {
    const Vector3 kp = knots[p];
    std::vector<int>& next = forward[p];
    for (int q = p + 1; q < n; ++q) {
      const float dx = kp.x - knots[q].x;
      const float dy = kp.y - knots[q].y;
      const float dz = kp.z - knots[q].z;
      // Squared lengths are compared, which needs no root: for distance 1, axis neighbours measure
      // 1 and the nearest diagonal 2, on either side of about 1.21.
      if (dx * dx + dy * dy + dz * dz <= bound) next.push_back(q);
    }
  }
  return shapes::FinishLattice(std::move(knots), std::move(forward));
}

}  // namespace knotwork
