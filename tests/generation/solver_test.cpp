// The uniqueness solver on boards whose solutions are known.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "core/random.h"
#include "generation/colorizer.h"
#include "generation/solver.h"
#include "test_graphs.h"

namespace knotwork {
namespace {

using testing::FromEdges;
using testing::Grid;
using testing::LineFault;
using testing::LineOf;
using testing::SetLine;

MinimalBoard BoardOf(const KnotLIst& l, const std::vector<Vector2Int>& ends) {
  return MinimalBoard{l.knots, ends, l.connections};
}

int CountSolutions(const MinimalBoard& board, bool rules, int n = 1000) {
  Solver s(board, rules);
  return static_cast<int>(s.FindNSolutions(n).size());
}

TEST(Solver, CountsSolutionsOfSmallBoards) {
  // 2 x 3 grid:  0 1 2
  //              3 4 5
  const KnotLIst grid23 = Grid(3, 2);
  // 2 x 2 grid as a ring 0-1-3-2.
  const KnotLIst grid22 = Grid(2, 2);
  struct Case {
    const char* name;
    MinimalBoard board;
    int withRules, withoutRules;
  };
  const Case cases[] = {
      {"a path, one way", BoardOf(FromEdges(3, {{0, 1}, {1, 2}}), {{0, 2}}), 1, 1},
      {"a ring, two ways round", BoardOf(grid22, {{0, 3}}), 2, 2},
      {"neighbouring ends", BoardOf(grid22, {{0, 1}, {2, 3}}), 1, 1},
      // Along the top, or down-across-up; the two bent routes through 4
      // touch their own line (without the rule both count).
      {"2x3 corner to corner on top", BoardOf(grid23, {{0, 2}}), 2, 4},
      // A knot hanging off the only way through would be walled in.
      {"walls in a knot", BoardOf(FromEdges(4, {{0, 1}, {1, 2}, {1, 3}}), {{0, 2}}), 0, 0},
      // ... but a step onto the target end is never refused.
      {"target step may wall in", BoardOf(FromEdges(3, {{0, 1}, {1, 2}}), {{0, 1}}), 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountSolutions(c.board, true), c.withRules) << c.name;
    EXPECT_EQ(CountSolutions(c.board, false), c.withoutRules) << c.name;
  }
}

TEST(Solver, FindNSolutionsStopsAtN) {
  const MinimalBoard ring = BoardOf(Grid(2, 2), {{0, 3}});
  const MinimalBoard open = BoardOf(Grid(4, 4), {{0, 15}});
  EXPECT_EQ(Solver(ring, true).FindNSolutions(2).size(), 2u);
  EXPECT_EQ(Solver(ring, true).FindNSolutions(1).size(), 1u);
  EXPECT_GT(CountSolutions(open, false), 2);
  EXPECT_EQ(Solver(open, false).FindNSolutions(2).size(), 2u);
}

TEST(Solver, FindZeroSolutionsTakesOneStep) {
  // Neighbouring ends: the first step routes colour 1 at once.
  Solver s(BoardOf(Grid(2, 2), {{0, 1}, {2, 3}}), true);
  EXPECT_TRUE(s.FindNSolutions(0).empty());
  EXPECT_EQ(s.color, 2);
  EXPECT_EQ(s.currentknot, 2);
  EXPECT_EQ(s.MovesOf(1).size(), 1u);
}

TEST(Solver, NeighbouringEndsAreRoutedWithoutAskingTheRules) {
  struct CountingRule : IRule {
    int* calls;
    explicit CountingRule(int* c) : calls(c) {}
    bool IsOk(int, int) override {
      ++*calls;
      return true;
    }
  };
  int calls = 0;
  Solver s(BoardOf(FromEdges(2, {{0, 1}}), {{0, 1}}), false);
  s.rules.push_back(std::make_unique<CountingRule>(&calls));
  ASSERT_NE(s.SolveStep(), nullptr);
  EXPECT_TRUE(s.IsFinished());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(s.list.GetNextKnot(0), 1);
  // Without OnlyShortest no rule is installed.
  EXPECT_TRUE(Solver(BoardOf(Grid(2, 2), {{0, 3}}), false).rules.empty());
  EXPECT_EQ(Solver(BoardOf(Grid(2, 2), {{0, 3}}), true).rules.size(), 1u);
}

TEST(Solver, SolutionsAreIndependentWellFormedCopies) {
  Solver s(BoardOf(Grid(2, 2), {{0, 3}}), true);
  auto solutions = s.FindNSolutions(2);
  ASSERT_EQ(solutions.size(), 2u);
  EXPECT_NE(solutions[0].colors, solutions[1].colors);
  for (const auto& sol : solutions) {
    EXPECT_EQ(LineOf(sol, 1).front(), 0);
    EXPECT_EQ(LineOf(sol, 1).back(), 3);
    EXPECT_EQ(LineOf(sol, 1).size(), 3u);
  }
  const auto copy = solutions[1];
  solutions[0].colors[1] = 9;
  solutions[0].knots[1].x = 42.0f;
  EXPECT_EQ(solutions[1].colors, copy.colors);
  EXPECT_EQ(solutions[1].knots, copy.knots);
  EXPECT_NE(s.list.knots[1].x, 42.0f);
}

TEST(Solver, BoardWithoutColoursCannotBeSearched) {
  EXPECT_THROW(Solver(BoardOf(Grid(2, 2), {}), true), std::out_of_range);
  MinimalBoard bad = BoardOf(Grid(2, 2), {{0, 3}});
  bad.connections[0].push_back(17);
  EXPECT_THROW(Solver(bad, true), std::out_of_range);
}

TEST(Solver, BoardConversionsKeepEndsAndLines) {
  KnotLIst l = Grid(3, 2);
  SetLine(l, 1, {2, 1, 0});
  SetLine(l, 2, {3, 4, 5});
  const MinimalBoard b = Solver::KnotListToMinimalBoard(l);
  EXPECT_EQ(b.colorPoints, (std::vector<Vector2Int>{{2, 0}, {3, 5}}));
  const KnotLIst back = Solver::BoardToList(b);
  EXPECT_EQ(back.colors, (std::vector<int>{1, 0, 1, 2, 0, 2}));
  EXPECT_EQ(back.direction, std::vector<int>(6, -1));
  EXPECT_EQ(back.connections, l.connections);
}

TEST(Solver, FreeConnectionCounterUndoesExactly) {
  Solver s(BoardOf(Grid(4, 3), {{0, 11}, {3, 8}}), false);
  const auto fresh = s.freeConnections;
  for (int k = 0; k < 12; ++k) {
    const int expected = static_cast<int>(s.board.connections[k].size()) + (k == 0 || k == 11 || k == 3 || k == 8);
    EXPECT_EQ(fresh[k], expected);
  }
  // A whole search returns every move it took.
  s.Solve();
  EXPECT_EQ(s.freeConnections, fresh);
  EXPECT_EQ(s.color, 1);
}

// Lines of the solver's solutions under the rule: no knot of a line (but the
// last step onto the target) touches an earlier knot of it other than its
// predecessor; and each solution routes every colour end to end.
TEST(Solver, RuledSolutionsNeverTouchThemselves) {
  for (uint64_t seed = 1; seed <= 25; ++seed) {
    Random::Seed(seed);
    KnotLIst l = Grid(4, 4);
    Colorizer(l).Colorize(2000, 2);
    if (l.CountColor(0) > 0 || l.MaxColor() < 2) continue;
    Solver s(Solver::KnotListToMinimalBoard(l), true);
    const auto solutions = s.Solve();
    EXPECT_GE(solutions.size(), 1u) << "seed " << seed;  // the generated lines are one
    for (const auto& sol : solutions) {
      for (int c = 1; c <= sol.MaxColor(); ++c) {
        const auto line = LineOf(sol, c);
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.front(), s.board.colorPoints[c - 1].x);
        EXPECT_EQ(line.back(), s.board.colorPoints[c - 1].y);
        for (size_t i = 1; i + 1 < line.size(); ++i)
          for (size_t j = 0; j + 1 < i; ++j)
            EXPECT_FALSE(sol.AreNeighbours(line[i], line[j])) << "seed " << seed << " colour " << c;
      }
    }
    // Without the rule there are at least as many.
    Solver loose(Solver::KnotListToMinimalBoard(l), false);
    EXPECT_GE(loose.Solve().size(), solutions.size());
  }
}

TEST(Solver, SolveWithActionReportsEveryStep) {
  Solver counted(BoardOf(Grid(3, 3), {{0, 8}}), true);
  std::vector<int> reported;
  const auto a = counted.Solve([&](int s, int c) { reported.push_back(s); });
  ASSERT_FALSE(reported.empty());
  for (size_t i = 0; i < reported.size(); ++i) EXPECT_EQ(reported[i], static_cast<int>(i));
  EXPECT_EQ(a.size(), Solver(BoardOf(Grid(3, 3), {{0, 8}}), true).Solve().size());
}

}  // namespace
}  // namespace knotwork
