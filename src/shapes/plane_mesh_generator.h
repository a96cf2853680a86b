#pragma once
// The surface under a plane lattice: every cycle of the lattice graph filled
// with a triangle fan from its smallest knot. The knots themselves are the
// vertices. Covering every cycle (not only the unit squares) overlaps
// triangles in the one plane; the result covers the lattice's rectangle.
// The cycle search is exponential: small planes only.
#include <stdexcept>
#include <vector>

#include "core/mesh.h"
#include "model/knot_list.h"
#include "shapes/array_2d.h"

namespace knotwork {

class PlaneMeshGenerator {
 public:
  // Logs "Cycles<count>". A lattice without edges (a single knot) throws
  // std::logic_error "The given jagged array is not rectangular.".
  static MeshData GenereateMesh(const KnotLIst& list);

  // Rows of one common length as a rectangular array. Throws std::logic_error
  // "The given jagged array is not rectangular." when the rows differ in
  // length or there are none.
  template <typename Row>
  static Array2D<typename Row::value_type> To2D(const std::vector<Row>& source) {
    if (source.empty()) throw std::logic_error("The given jagged array is not rectangular.");
    const size_t cols = source.front().size();
    for (const Row& row : source)
      if (row.size() != cols) throw std::logic_error("The given jagged array is not rectangular.");
    Array2D<typename Row::value_type> result(source.size(), cols);
    for (size_t r = 0; r < source.size(); ++r)
      for (size_t c = 0; c < cols; ++c) result(r, c) = source[r][c];
    return result;
  }
};

}  // namespace knotwork
