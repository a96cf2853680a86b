// The fast solution count against the step-by-step search it stands in for.
#include <gtest/gtest.h>

#include "core/random.h"
#include "generation/colorizer.h"
#include "generation/solution_counter.h"
#include "generation/solver.h"
#include "test_graphs.h"

namespace knotwork {
namespace {

using testing::Grid;

// Puzzles of every kind the counter meets: full lattices merged to few
// colours, partly coloured ones, with many or with a single solution.
KnotLIst RandomPuzzle(const KnotLIst& lattice, int minimumLength, int targetColours, bool merge) {
  KnotLIst l = lattice;
  Colorizer(l).Colorize(1500, minimumLength);
  if (merge)
    while (l.MaxColor() > targetColours && l.RemoveColorByCombine2()) {
    }
  return l;
}

void ExpectSameCounts(const KnotLIst& puzzle, const std::string& what, bool everything = true) {
  if (puzzle.MaxColor() == 0) return;
  const MinimalBoard board = Solver::KnotListToMinimalBoard(puzzle);
  for (bool rules : {true, false}) {
    if (everything) {
      Solver all(board, rules);
      const int literal = static_cast<int>(all.Solve().size());
      SolutionCounter counter(board, rules);
      ASSERT_EQ(counter.CountUpTo(1 << 30), literal) << what << " rules " << rules;
    }
    for (int limit : {0, 1, 2, 3}) {
      Solver s(board, rules);
      const int literal = static_cast<int>(s.FindNSolutions(limit).size());
      // The puzzle's own lines as the hint change the order, not the count.
      SolutionCounter plain(board, rules), hinted(board, rules, &puzzle);
      ASSERT_EQ(plain.CountUpTo(limit), literal) << what << " rules " << rules << " limit " << limit;
      ASSERT_EQ(hinted.CountUpTo(limit), literal) << what << " rules " << rules << " limit " << limit;
    }
  }
}

TEST(SolutionCounter, CountsWhatTheStepByStepSearchFinds) {
  struct Lattice {
    const char* name;
    KnotLIst list;
    int minimumLength;
  };
  const Lattice lattices[] = {{"grid 4x4", Grid(4, 4), 2},
                              {"grid 5x4", Grid(5, 4), 2},
                              {"grid 5x5", Grid(5, 5), 3},
                              {"grid 6x3", Grid(6, 3), 2}};
  for (const auto& lattice : lattices)
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      Random::Seed(seed);
      const int target = 2 + static_cast<int>(seed % 4);
      ExpectSameCounts(RandomPuzzle(lattice.list, lattice.minimumLength, target, seed % 3 != 0),
                       std::string(lattice.name) + " seed " + std::to_string(seed));
    }
}

TEST(SolutionCounter, CountsWhatTheStepByStepSearchFindsOnEveryShape) {
  struct Lattice {
    const char* name;
    KnotLIst list;
  };
  const Lattice lattices[] = {
      {"cube 3", KnotLIst::CreateCube(3, 1.0f, false)},
      {"cuboid 2x3x3", KnotLIst::CreateCuboid(2, 3, 3, 1.0f)},
      {"torus 3x6", KnotLIst::CreateTorus(3.0f, 1.0f, 3, 6, 0.0f)},
      {"prism 3x5", KnotLIst::CreatePrisma(3, 5, 1.0f)},
      {"cylinder 4x5", KnotLIst::CreateCylinder(4, 5, 1.0f, 1.0f)},
      {"ball 2", KnotLIst::CreateNormalizedBall(2, 2.0f)},
      {"pyramid 4", KnotLIst::CreatePyramid(4, 1.0f)},
      {"octahedron 3", KnotLIst::CreateOctahedron(3, 1.0f)},
  };
  for (const auto& lattice : lattices)
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      Random::Seed(seed);
      const int n = static_cast<int>(lattice.list.knots.size());
      ExpectSameCounts(RandomPuzzle(lattice.list, 3, std::max(3, n / 7), true),
                       std::string(lattice.name) + " seed " + std::to_string(seed), false);
    }
}

// Boards no generator would make: ends dropped at random on small graphs
// whose adjacency lists are shuffled, so lines run past their targets from
// every side and the rule's memory of the last knot asked about matters.
MinimalBoard RandomBoard(uint64_t seed) {
  Random::Seed(seed);
  const int w = Random::Range(2, 6), h = Random::Range(2, 5);
  KnotLIst l = Grid(w, h);
  const int n = w * h;
  // Some diagonals, so knots have up to six neighbours.
  for (int k = 0; k < n; ++k) {
    const int x = k % w, y = k / w;
    if (x + 1 < w && y + 1 < h && Random::Range(0, 4) == 0) {
      l.connections[k].push_back(k + w + 1);
      l.connections[k + w + 1].push_back(k);
    }
  }
  for (auto& row : l.connections)
    for (size_t i = row.size(); i > 1; --i) std::swap(row[i - 1], row[Random::Range(0, static_cast<int>(i))]);
  std::vector<int> ids(n);
  for (int i = 0; i < n; ++i) ids[i] = i;
  for (int i = n; i > 1; --i) std::swap(ids[i - 1], ids[Random::Range(0, i)]);
  const int colours = std::min(Random::Range(1, 4), n / 2);
  std::vector<Vector2Int> ends;
  for (int c = 0; c < colours; ++c) ends.emplace_back(ids[2 * c], ids[2 * c + 1]);
  return MinimalBoard{l.knots, ends, l.connections};
}

TEST(SolutionCounter, CountsWhatTheStepByStepSearchFindsOnRandomBoards) {
  for (uint64_t seed = 1; seed <= 3000; ++seed) {
    const MinimalBoard board = RandomBoard(seed);
    for (bool rules : {true, false}) {
      Solver all(board, rules);
      const int literal = static_cast<int>(all.Solve().size());
      SolutionCounter counter(board, rules);
      ASSERT_EQ(counter.CountUpTo(1 << 30), literal) << "seed " << seed << " rules " << rules;
      Solver two(board, rules);
      ASSERT_EQ(counter.CountUpTo(2), static_cast<int>(two.FindNSolutions(2).size())) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace knotwork
