#pragma once
// Every simple cycle of an undirected graph given as an edge list, each cycle
// once. A depth-first walk from every edge end: it enumerates every simple
// path, so its cost grows exponentially with the graph. It is for the small
// planes whose meshes are made once, in the tools, never during play.
#include <vector>

#include "shapes/array_2d.h"

namespace knotwork {

class GraphCycleFinder {
 public:
  // One row per edge, two columns: the edge's knot ids. Throws
  // std::invalid_argument for any other column count.
  explicit GraphCycleFinder(Array2D<int> graph);

  // Searches every cycle and returns `cycles`. Each cycle is stored in the
  // direction of its first discovery, rotated to start at its smallest id;
  // paths grow at the front, so the order runs against the walk.
  std::vector<std::vector<int>> FindAllCycles();

  // One depth-first step: path[0] is the newest knot, path.back() the knot
  // the walk started from.
  void findNewCycles(const std::vector<int>& path, const Array2D<int>& graph);

  static bool visited(int n, const std::vector<int>& path);
  static int smallest(const std::vector<int>& path);
  // Rotated left until the smallest id is first.
  static std::vector<int> normalize(const std::vector<int>& path);
  // Reversed, then normalised.
  static std::vector<int> invert(const std::vector<int>& path);
  static bool equals(const std::vector<int>& a, const std::vector<int>& b);
  bool isNew(const std::vector<int>& path) const;

  Array2D<int> graph;
  std::vector<std::vector<int>> cycles;
};

}  // namespace knotwork
