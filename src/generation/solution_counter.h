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
// what cannot lead to a solution (a colour whose two ends are cut apart, two
// colours that both need one open knot), count regions that no longer share
// an open knot apart, and remember what it has already counted.
//
// The argument needs every connection listed once at both its knots and
// distinct ends; boards without that (only a damaged file gives them) are
// refused with UnsupportedBoard, and the callers ask the Solver instead.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "generation/flat_graph.h"
#include "generation/solver.h"

namespace knotwork {

// A board whose count this search cannot promise to match: a neighbour
// listed twice or only one way, a knot next to itself, or two colours
// sharing an end. Generated lattices never have these; a damaged level file
// may, and then the step-by-step Solver is the one to ask.
class UnsupportedBoard : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class SolutionCounter {
 public:
  // The memo's default budget: a counter never holds more than this.
  static constexpr size_t kDefaultMemoBytes = size_t{64} << 20;

  // Same board and rule choice as the Solver constructor; throws what it
  // throws, and UnsupportedBoard for the boards above. A known solution (the
  // generated puzzle itself) as `hint` makes a second solution turn up
  // sooner; it does not change the count. The memo of counted positions
  // never grows past `memoBytes`; when full it forgets the cheapest ones,
  // which costs time, never correctness.
  SolutionCounter(const MinimalBoard& board, bool OnlyShortest, const KnotLIst* hint = nullptr,
                  size_t memoBytes = kDefaultMemoBytes);

  // min(limit, number of solutions Solver::FindNSolutions would count), for
  // every limit >= 0; or -1 when maxSteps ran out first (see GaveUp).
  int CountUpTo(int limit);

  // Bounds the search: after this many steps CountUpTo gives up (0: never).
  long long maxSteps = 0;
  bool GaveUp() const { return gaveUp_; }

  // Steps that may split the open knots look for a knot two colours both
  // need once at least this many knots are open (below, the walk costs more
  // than it saves). Any value gives the same counts.
  int bottleneckOpenKnots = 64;

  // Search effort and memo size of the last count, for benchmarks.
  long long steps = 0;
  size_t MemoBytes() const { return memo_.Bytes(); }

 private:
  // Counts already known, keyed by (colour about to be routed, entered
  // knots). A fixed-budget table of sets of four slots: a full set gives up
  // the entry nearest the leaves (highest colour), whose count is quickest
  // to find again. Grows by doubling up to the budget, so small boards stay
  // small.
  class Memo {
   public:
    void Reset(int words, size_t budgetBytes);
    void Clear();
    // The stored count, or -1.
    long long Find(int colour, const uint64_t* key) const;
    void Store(int colour, const uint64_t* key, long long count);
    size_t Bytes() const { return table_.size() * sizeof(uint64_t); }

   private:
    size_t Slot(int colour, const uint64_t* key) const;
    void Grow();
    void Insert(int colour, const uint64_t* key, uint64_t stored);
    int words_ = 1;
    size_t stride_ = 2;     // words per entry: header, then the key
    size_t maxEntries_ = 0;
    size_t entries_ = 0;    // slots in the table
    size_t used_ = 0;
    std::vector<uint64_t> table_;  // header 0 = empty, else colour << 32 | count
  };

  long long Route(int c);
  long long Extend(int c, int k, bool entered);
  bool OutOfSteps();
  bool SharedBottleneck(int first, int head, const uint64_t* region);
  std::vector<int> disc_, low_, subtreeEnd_, treeParent_, cuts_;
  std::vector<std::pair<int, int>> dfsStack_, needs_;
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
  bool SplitsAround(int t);
  int OpenKnots() const;
  bool LineCanFinish(int c, int head);
  int headMultiplicity(int head, int m) const;
  void NearLine(int c, int k, int delta);
  std::vector<uint64_t> lineNear_;   // per colour: knots next to its line
  std::vector<uint16_t> lineNearCount_;
  std::vector<int> laterEndNear_;   // per knot: the highest colour of an end next to it
  std::vector<uint64_t> ringBits_;  // per knot: the knots at most two steps away
  static constexpr int kMaxDegree = 32;
  std::vector<int> hint_;  // per knot: the next knot of its line in the hint
  // Scratch bit sets, words_ each: the current line's region and usable
  // knots, the cut test's region, front and growth.
  std::vector<uint64_t> region_, usable_, cutRegion_, cutFront_, cutGrown_;
  std::vector<int> lowNeighbours_;  // neighbours whose free count is below 2
  std::vector<int> lastingLow_;     // of those, the ones that stay low
  std::vector<char> isTarget_;
  std::vector<uint64_t> closed_;
  std::vector<int> released_;
  int releasedCount_ = 0;

  detail::FlatGraph graph_;
  bool rules_;
  int colours_;
  long long limit_ = 2;
  bool gaveUp_ = false;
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
  Memo memo_;
  // Per colour: still to be counted in the current group, and whether its
  // two ends are neighbours.
  std::vector<char> active_, endsAdjacent_;
};

}  // namespace knotwork
