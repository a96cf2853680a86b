#pragma once
// Counts, up to a limit, the solutions the solver's search finds — the same
// solutions, found much faster. The generators only need to know whether a
// puzzle has a second solution, and the step-by-step search needs hundreds
// of millions of steps to prove a 9 × 9 plane unique.
//
// Why the count is the same. The step-by-step search routes the colours in
// order and visits every line that its tests admit; what it admits depends
// on the knots entered so far, with one exception: the rule that keeps a
// line from wandering past its target remembers the last knot it was asked
// about. Followed through, that memory means exactly this: a line standing
// on an entered knot k next to its target e may step onto an uncoloured
// neighbour only if that neighbour comes after e in k's adjacency list and
// the search of the following colours, started after stepping from k onto
// e, asked the rule anything at all. That search asks the rule as soon as
// some colour's start end — reached by stepping from start to neighbouring
// target, colour after colour — has an uncoloured neighbour that passes the
// free-connection test. With the memory replaced by that test, which
// solutions exist depends only on the knots entered, so this search may skip
// what cannot lead to a solution (a colour whose two ends are cut apart) and
// remember colour by colour what it has already counted.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "generation/flat_graph.h"
#include "generation/solver.h"

namespace knotwork {

struct BitsHash {
  size_t operator()(const std::vector<uint64_t>& bits) const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t w : bits) h = (h ^ w) * 0xBF58476D1CE4E5B9ull, h ^= h >> 31;
    return static_cast<size_t>(h);
  }
};

class SolutionCounter {
 public:
  // Same board and rule choice as the Solver constructor; throws what it
  // throws. A known solution (the generated puzzle itself) as `hint` makes a
  // second solution turn up sooner; it does not change the count.
  SolutionCounter(const MinimalBoard& board, bool OnlyShortest, const KnotLIst* hint = nullptr);

  // min(limit, number of solutions Solver::FindNSolutions would count).
  int CountUpTo(int limit);

  // Search effort of the last count, for benchmarks.
  long long steps = 0;

 private:
  int Route(int c);
  int Extend(int c, int k, bool entered);
  bool FollowingColoursAskTheRule(int c);
  bool Routable(int c, int at);
  void Enter(int k);
  void Leave(int k);
  bool FreeOk(int k) const;
  void MarkLow(int n, int delta);
  void ComputeClosed(int head);
  void Flood(uint64_t* region);
  bool Grow(uint64_t* region, const uint64_t* usable, const uint64_t* stop);
  const uint64_t* FloodComponent(int seed);
  std::vector<uint64_t> closedBase_;  // next to a lasting low knot
  bool MayCut(int c, int t);
  bool LineCanFinish(int c, int head);
  int headMultiplicity(int head, int m) const;
  void NearLine(int c, int k, int delta);
  std::vector<uint64_t> lineNear_;   // per colour: knots next to its line
  std::vector<int> lineNearCount_;
  std::vector<int> laterEndNear_;
  std::vector<uint64_t> ringBits_;  // per knot: the knots at most two steps away
  static constexpr int kMaxWords = 16;
  static constexpr int kMaxDegree = 32;
  std::vector<int> hint_;  // per knot: the next knot of its line in the hint    // per knot: the highest colour of an end next to it
  std::vector<int> lowNeighbours_;  // neighbours whose free count is below 2
  std::vector<int> lastingLow_;     // of those, the ones that stay low
  std::vector<char> isTarget_;
  std::vector<uint64_t> closed_;
  std::vector<int> released_;
  int releasedCount_ = 0;

  detail::FlatGraph graph_;
  bool rules_;
  int colours_;
  int limit_ = 2;
  std::vector<int> start_, target_;  // 1-based colours
  std::vector<int> colors_;
  std::vector<int> free_;
  std::vector<int> chain_;
  // Connectivity pruning works on bit sets of knots, `words_` words each:
  // the uncoloured knots, each knot's neighbours, and flood scratch.
  int words_ = 0;
  std::vector<uint64_t> freeBits_;
  std::vector<uint64_t> neighbourBits_;  // words_ per knot
  std::vector<uint64_t> frontier_, next_, seeds_, goals_;
  std::vector<uint64_t> components_bits_;  // components flooded this round, words_ each
  int components_ = 0;
  void SetFree(int k, bool free);
  bool Connected(int a, int b);
  // Entered knots as a bit set, the key of the per-colour memory.
  std::vector<uint64_t> occupied_;
  std::vector<std::unordered_map<std::vector<uint64_t>, uint8_t, BitsHash>> memo_;
};

}  // namespace knotwork
