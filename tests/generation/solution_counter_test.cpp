// The fast solution count against the step-by-step search it stands in for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/random.h"
#include "generation/factory_support.h"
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
      SolutionCounter plain(board, rules), hinted(board, rules, &puzzle), eager(board, rules);
      eager.bottleneckOpenKnots = 0;
      ASSERT_EQ(plain.CountUpTo(limit), literal) << what << " rules " << rules << " limit " << limit;
      ASSERT_EQ(eager.CountUpTo(limit), literal) << what << " rules " << rules << " limit " << limit;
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
// With `walls`, some grid connections are cut, so the open knots fall into
// separate regions more often.
MinimalBoard RandomBoard(uint64_t seed, int maxColours = 3, bool walls = false) {
  Random::Seed(seed);
  const int w = Random::Range(2, 6), h = Random::Range(2, 5);
  KnotLIst l = Grid(w, h);
  const int n = w * h;
  if (walls)
    for (int k = 0; k < n; ++k)
      for (int m : std::vector<int>(l.connections[k]))
        if (m > k && Random::Range(0, 5) == 0) {
          auto& a = l.connections[k];
          auto& b = l.connections[m];
          a.erase(std::find(a.begin(), a.end(), m));
          b.erase(std::find(b.begin(), b.end(), k));
        }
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
  const int colours = std::min(Random::Range(1, maxColours + 1), n / 2);
  std::vector<Vector2Int> ends;
  for (int c = 0; c < colours; ++c) ends.emplace_back(ids[2 * c], ids[2 * c + 1]);
  return MinimalBoard{l.knots, ends, l.connections};
}

TEST(SolutionCounter, CountsWhatTheStepByStepSearchFindsOnRandomBoards) {
  for (uint64_t seed = 1; seed <= 5000; ++seed) {
    // Later seeds: more colours and cut connections, so the lines split the
    // open knots into regions that are counted apart.
    const MinimalBoard board = seed <= 3000 ? RandomBoard(seed) : RandomBoard(seed, 7, true);
    for (bool rules : {true, false}) {
      Solver all(board, rules);
      const int literal = static_cast<int>(all.Solve().size());
      SolutionCounter counter(board, rules);
      ASSERT_EQ(counter.CountUpTo(1 << 30), literal) << "seed " << seed << " rules " << rules;
      Solver two(board, rules);
      ASSERT_EQ(counter.CountUpTo(2), static_cast<int>(two.FindNSolutions(2).size())) << "seed " << seed;
      // The shared-knot test on every step that may split, however few
      // knots are open.
      SolutionCounter eager(board, rules);
      eager.bottleneckOpenKnots = 0;
      ASSERT_EQ(eager.CountUpTo(1 << 30), literal) << "seed " << seed << " rules " << rules << " eager";
    }
  }
}

// Boards of one to five 64-bit words of knots, the last past the widths
// the flood fills unroll for: long strips packed with short lines, so the
// step-by-step search stays quick enough to compare against.
TEST(SolutionCounter, CountsWhatTheStepByStepSearchFindsOnBoardsOfManyWords) {
  const std::pair<int, int> strips[] = {{30, 2}, {50, 2}, {150, 1}, {230, 1}, {300, 1}};
  for (auto [length, width] : strips)
    for (uint64_t seed = 1; seed <= 4; ++seed) {
      Random::Seed(seed * 131 + length);
      ExpectSameCounts(RandomPuzzle(Grid(length, width), 2, 0, false),
                       "strip " + std::to_string(length) + "x" + std::to_string(width) + " seed " +
                           std::to_string(seed), false);
    }
}

// Lines free to touch themselves: the first colour has two ways over the
// same two knots (so the count of what follows comes from the memo), and
// the second crosses an open grid in hundreds of ways, past what an 8-bit
// count holds.
TEST(SolutionCounter, CountsPastTwoHundredAndFiftyFive) {
  KnotLIst l = testing::FromEdges(24, {{20, 21}, {20, 22}, {21, 22}, {21, 23}, {22, 23}});
  const KnotLIst grid = Grid(5, 4);
  for (int k = 0; k < 20; ++k) l.connections[k] = grid.connections[k];
  testing::SetLine(l, 1, {20, 21, 23});
  testing::SetLine(l, 2, {0, 1, 2, 3, 4, 9, 14, 19});
  const MinimalBoard board = Solver::KnotListToMinimalBoard(l);
  Solver all(board, false);
  const int literal = static_cast<int>(all.Solve().size());
  ASSERT_GT(literal, 4 * 256);
  SolutionCounter counter(board, false);
  EXPECT_EQ(counter.CountUpTo(1 << 30), literal);
  EXPECT_EQ(counter.CountUpTo(literal), literal);
  EXPECT_EQ(counter.CountUpTo(literal - 1), literal - 1);
  EXPECT_EQ(counter.CountUpTo(300), 300);
}

// A memo far too small to keep anything for long forgets, and still counts
// right.
TEST(SolutionCounter, ATinyMemoForgetsButCountsTheSame) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    const MinimalBoard board = RandomBoard(seed);
    for (bool rules : {true, false}) {
      Solver all(board, rules);
      const int literal = static_cast<int>(all.Solve().size());
      SolutionCounter counter(board, rules, nullptr, 1);
      ASSERT_EQ(counter.CountUpTo(1 << 30), literal) << "seed " << seed << " rules " << rules;
      EXPECT_LE(counter.MemoBytes(), 4 * 2 * sizeof(uint64_t)) << "seed " << seed;
    }
  }
}

// Boards a damaged file can give, which the counter does not promise to
// count like the step-by-step search: it refuses them, and the factories'
// check falls back to that search.
TEST(SolutionCounter, RefusesOneWayAndRepeatedNeighboursAndSharedEnds) {
  struct Case {
    const char* name;
    std::function<void(KnotLIst&)> damage;
    const char* says;
  };
  const Case cases[] = {
      {"one-way neighbour", [](KnotLIst& l) { l.connections[0].push_back(5); }, "not the other way round"},
      {"neighbour twice", [](KnotLIst& l) {
         l.connections[0].push_back(1);
         l.connections[1].push_back(0);
       }, "twice"},
      {"own neighbour", [](KnotLIst& l) { l.connections[6].push_back(6); }, "its own neighbour"},
  };
  auto puzzle = [] {
    KnotLIst l = Grid(4, 3);
    testing::SetLine(l, 1, {0, 1, 2, 3});
    testing::SetLine(l, 2, {4, 5, 6, 7});
    testing::SetLine(l, 3, {8, 9, 10, 11});
    return l;
  };
  for (const auto& c : cases) {
    KnotLIst l = puzzle();
    c.damage(l);
    const MinimalBoard board = Solver::KnotListToMinimalBoard(l);
    try {
      SolutionCounter counter(board, true);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const UnsupportedBoard& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
    Solver literal(board, true);
    EXPECT_EQ(detail::HasSecondSolution(l), literal.FindNSolutions(2).size() > 1) << c.name;
  }
  // Two colours starting at one knot: no list converts to this board, but a
  // board may be built by hand.
  MinimalBoard shared = Solver::KnotListToMinimalBoard(puzzle());
  shared.colorPoints[1].x = shared.colorPoints[0].x;
  EXPECT_THROW(
      {
        try {
          SolutionCounter counter(shared, true);
        } catch (const UnsupportedBoard& e) {
          EXPECT_NE(std::string(e.what()).find("an end twice"), std::string::npos) << e.what();
          throw;
        }
      },
      UnsupportedBoard);
}

}  // namespace
}  // namespace knotwork
