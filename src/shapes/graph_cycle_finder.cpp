/*
 * Finds cycles by growing paths from both ends of each edge until a neighbour closes the path onto
 * its starting knot. The same cycle turns up from each of its knots and in both directions, so it
 * is reduced to a normal form and compared with those already stored. The shared list `cycles` is
 * both the result and the memory for that comparison, so a repeated search adds nothing.
 */
#include "shapes/graph_cycle_finder.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace knotwork {

GraphCycleFinder::GraphCycleFinder(Array2D<int> edges) : graph(std::move(edges)) {
  if (graph.Rows() > 0 && graph.Cols() != 2)
    throw std::invalid_argument("GraphCycleFinder: an edge has two ends, not " + std::to_string(graph.Cols()));
}

std::vector<std::vector<int>> GraphCycleFinder::FindAllCycles() {
  for (size_t i = 0; i < graph.Rows(); ++i)
    for (size_t j = 0; j < 2; ++j) findNewCycles({graph(i, j)}, graph);
  return cycles;
}

void GraphCycleFinder::findNewCycles(const std::vector<int>& path, const Array2D<int>& g) {
  const int n = path[0];
  std::vector<int> sub(path.size() + 1);
  for (size_t i = 0; i < g.Rows(); ++i) {
    for (size_t y = 0; y < 2; ++y) {
      // The graph is undirected, so either column may match the newest knot, and 1 - y picks the
      // opposite end.
      if (g(i, y) != n) continue;
      const int x = g(i, 1 - y);
      if (!visited(x, path)) {
        sub[0] = x;
        std::copy(path.begin(), path.end(), sub.begin() + 1);
        findNewCycles(sub, g);
      } else if (path.size() > 2 && x == path.back()) {
        // At least three knots are needed to close, or stepping back along a single edge would
        // count as a cycle. Path {3, 2, 1} normalises to {1, 3, 2} and its inverse is {1, 2, 3};
        // finding either one stored rejects it.
        std::vector<int> p = normalize(path);
        std::vector<int> q = invert(p);
        if (isNew(p) && isNew(q)) cycles.push_back(std::move(p));
      }
    }
  }
}

bool GraphCycleFinder::visited(int n, const std::vector<int>& path) {
  return std::find(path.begin(), path.end(), n) != path.end();
}

int GraphCycleFinder::smallest(const std::vector<int>& path) {
  return path.empty() ? 0 : *std::min_element(path.begin(), path.end());
}

std::vector<int> GraphCycleFinder::normalize(const std::vector<int>& path) {
  std::vector<int> p = path;
  if (p.empty()) return p;
  std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
  return p;
}

std::vector<int> GraphCycleFinder::invert(const std::vector<int>& path) {
  return normalize(std::vector<int>(path.rbegin(), path.rend()));
}

bool GraphCycleFinder::equals(const std::vector<int>& a, const std::vector<int>& b) { return a == b; }

bool GraphCycleFinder::isNew(const std::vector<int>& path) const {
  for (const auto& cycle : cycles)
    if (equals(cycle, path)) return false;
  return true;
}

}  // namespace knotwork
