#pragma once
// Colorizer: lays whole lines on a knot lattice, one per attempt. An attempt
// joins two random knots of the first uncoloured region by the shortest path
// with the fewest bends, and keeps it only when every uncoloured region left
// over can still take lines of the wanted minimum length.
#include <cstddef>
#include <span>
#include <vector>

#include "core/vector.h"
#include "generation/flat_graph.h"
#include "model/knot_list.h"

namespace knotwork {

// Uncoloured regions, back to back in one array: region i is
// knots[starts[i] .. starts[i + 1]). Same order as FindNoColorRegions: by the
// lowest knot id, each region breadth first from that knot.
struct RegionList {
  std::vector<int> knots;
  std::vector<int> starts{0};

  size_t size() const { return starts.size() - 1; }
  bool empty() const { return size() == 0; }
  std::span<const int> operator[](size_t i) const {
    return {knots.data() + starts[i], static_cast<size_t>(starts[i + 1] - starts[i])};
  }
  std::vector<std::vector<int>> ToLists() const;
  void Clear() {
    knots.clear();
    starts.assign(1, 0);
  }
};

namespace detail {

// Finds the uncoloured regions of a lattice and, optionally, judges them the
// way CheckRegionsOk does. Buffers are kept between calls.
class RegionScanner {
 public:
  void Bind(const FlatGraph* graph);
  // Fills `out`; with `judge` set stops at the first region that cannot take
  // lines of `minimumLength` and returns false (then `out` is incomplete).
  bool Scan(const int* colors, bool judge, int minimumLength, RegionList& out);
  // Knots of the region with exactly one uncoloured neighbour inside it.
  int DeadEnds(std::span<const int> region, const int* colors);

 private:
  const FlatGraph* graph_ = nullptr;
  StampSet visited_;
  StampSet inRegion_;
};

// The shortest path with the lowest direction change between two knots over
// uncoloured knots, found without listing every shortest path: the literal
// procedure lists the paths depth first and keeps the first one whose cost is
// strictly below all before it. This search walks the same order and skips a
// branch when an earlier branch reached the same step (same knot, same
// incoming knot) with a cost no higher — everything below it then costs no
// less than something already seen — or when its cost so far already reaches
// the best complete path (costs only grow). Both skips keep the answer exact,
// float rounding included, because the cost is summed in path order either way.
class PathSearch {
 public:
  void Bind(const FlatGraph* graph, const std::vector<Vector3>* knots);
  // Fills `path`; when the shortest path has fewer than `wanted` knots it
  // only reports its length and leaves `path` empty (the colorizer throws
  // such paths away, whichever of them would be chosen). Returns the length.
  int Find(int start, int end, const int* colors, std::vector<int>& path, int wanted = 0);

 private:
  const FlatGraph* graph_ = nullptr;
  std::vector<int> nextOffsets_;    // per knot: first slot of its "one step closer" list
  std::vector<int> nextCount_;      // per knot: how many slots are used in this search
  std::vector<int> nextKnot_;       // per slot: the knot one step closer to the end
  std::vector<Vector3> nextUnit_;   // per slot: unit vector of that step
  std::vector<Vector3> edgeUnitIn_; // per adjacency entry k -> n: unit vector of the step n -> k
  std::vector<int> distance_;
  StampSet reached_;
  std::vector<int> queue_;
  std::vector<uint32_t> memoStamp_;
  std::vector<float> memoCost_;
  uint32_t search_ = 0;
  struct Frame {
    int knot;
    int slot;
    float cost;
    Vector3 unitIn;
  };
  std::vector<Frame> stack_;
};

// The unit vector used for bends: zero for vectors of length 0.00001 or less.
Vector3 BendUnit(Vector3 v);
float BendCost(Vector3 in, Vector3 out);

}  // namespace detail

class Colorizer {
 public:
  KnotLIst* list;
  int colorIndex;
  RegionList regions;

  explicit Colorizer(KnotLIst& list);
  // The scanners point into this object.
  Colorizer(const Colorizer&) = delete;
  Colorizer& operator=(const Colorizer&) = delete;

  void Colorize(int timeout, int minimumLength);
  bool ColorizeStep(int minimumLength);

  static std::vector<int> FindShortestLineFromToWithLowestDirectionChange(int start, int end,
                                                                          const KnotLIst& list);
  // The literal listing of every shortest path; combinatorial in the
  // distance, kept for tools and for checking the fast search above.
  static std::vector<std::vector<int>> FindShortestPathsFromTo(int start, int end, const KnotLIst& list);
  static std::vector<std::vector<int>> GeneratePathFromTo(int position,
                                                          const std::vector<std::vector<int>>& nextToEnd);
  static float CalculateDirectionChange(const KnotLIst& list, const std::vector<int>& path);
  static bool CheckRegionsOk(const KnotLIst& list, int minimumLength);
  static int CalculateRegionEndPoints(const std::vector<int>& region, const KnotLIst& list);

 private:
  detail::FlatGraph graph_;
  detail::RegionScanner scanner_;
  detail::PathSearch search_;
  RegionList candidate_;
  std::vector<int> path_;
};

}  // namespace knotwork
