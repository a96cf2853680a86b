// Line filling: seeding, growth at both ends, splicing, and both fill loops.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/log.h"
#include "core/random.h"
#include "model/knot_list.h"
#include "test_graphs.h"

namespace knotwork {
namespace {

using testing::FromEdges;
using testing::Grid;
using testing::LineFault;
using testing::LineOf;
using testing::SetLine;

TEST(AddColors, SeedsTwoKnotLinesRunningFromTheFirstKnotOfThePair) {
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Random::Seed(seed);
    KnotLIst l = Grid(5, 4);
    l.AddColors(4);
    for (int c = 1; c <= 4; ++c) {
      const auto knots = l.FindSameColorKnots(c);
      ASSERT_EQ(knots.size(), 2u) << "seed " << seed;
      // The pair comes as (lower id, higher id): the lower one steps to the higher.
      EXPECT_EQ(l.GetNextKnot(knots[0]), knots[1]);
      EXPECT_EQ(l.direction[knots[1]], -1);
    }
    EXPECT_EQ(l.CountColor(0), 20 - 8);
  }
}

TEST(AddColors, ZeroChangesNothingAndTooManyThrowsKeepingEarlierLines) {
  KnotLIst l = Grid(3, 3);
  const KnotLIst before = l;
  l.AddColors(0);
  EXPECT_EQ(l.colors, before.colors);
  EXPECT_EQ(l.direction, before.direction);

  // A path of three knots holds one pair; the second colour finds none.
  KnotLIst path = FromEdges(3, {{0, 1}, {1, 2}});
  Random::Seed(3);
  EXPECT_THROW(path.AddColors(2), std::out_of_range);
  EXPECT_EQ(path.CountColor(1), 2);
  EXPECT_EQ(path.CountColor(2), 0);
}

TEST(ColorzieKnotViaEnd, GrowingAtTheStartEndPointsTheNewKnotAtTheOldStart) {
  // 0 - 1 - 2 with the line 1 -> 2: only the start end 1 has a free neighbour.
  KnotLIst l = FromEdges(3, {{0, 1}, {1, 2}});
  SetLine(l, 1, {1, 2});
  for (bool prefer : {false, true}) {
    KnotLIst g = l;
    Random::Seed(11);
    ASSERT_TRUE(g.ColorzieKnotViaEnd(prefer));
    EXPECT_EQ(g.colors[0], 1);
    EXPECT_EQ(g.GetNextKnot(0), 1);
    EXPECT_EQ(g.GetNextKnot(1), 2);  // the old start keeps its step
    EXPECT_EQ(LineOf(g, 1), (std::vector<int>{0, 1, 2}));
  }
}

TEST(ColorzieKnotViaEnd, GrowingAtTheFinishEndExtendsTheLine) {
  KnotLIst l = FromEdges(3, {{0, 1}, {1, 2}});
  SetLine(l, 1, {0, 1});
  Random::Seed(5);
  ASSERT_TRUE(l.ColorzieKnotViaEnd(false));
  EXPECT_EQ(LineOf(l, 1), (std::vector<int>{0, 1, 2}));
  // Nothing left to grow into: false, nothing changed.
  const KnotLIst full = l;
  EXPECT_FALSE(l.ColorzieKnotViaEnd(false));
  EXPECT_EQ(l.direction, full.direction);
}

TEST(ColorzieKnotViaEnd, PreferringLongerConnectionsNeverPicksAKnotOnTheOtherEnd) {
  // The finish end 1 of the line 0 -> 1 has two free neighbours: knot 2 sits
  // exactly on the other end 0 (weight 0), knot 3 far away. Knot 2 comes first
  // in the adjacency list, so only a draw of exactly 0 could take it.
  KnotLIst l = FromEdges(4, {{0, 1}, {1, 2}, {1, 3}},
                         {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 0), Vector3(5, 0, 0)});
  SetLine(l, 1, {0, 1});
  int far = 0;
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    KnotLIst g = l;
    Random::Seed(seed);
    ASSERT_TRUE(g.ColorzieKnotViaEnd(true));
    far += g.colors[3] == 1;
  }
  EXPECT_EQ(far, 200);
}

TEST(ColorizeKnotWithSameColorNeighbours, SplicesBetweenTwoConsecutiveKnotsAndLogsThem) {
  // 3 -> 7 is a line; 5 touches both. Knots 0..2, 4, 6 hang off elsewhere.
  KnotLIst l = FromEdges(8, {{3, 7}, {3, 5}, {5, 7}, {0, 1}, {1, 2}, {4, 6}});
  SetLine(l, 1, {3, 7});
  LogCapture log;
  ASSERT_TRUE(l.ColorizeKnotWithSameColorNeighbours());
  EXPECT_EQ(LineOf(l, 1), (std::vector<int>{3, 5, 7}));
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"3 7"}));
  EXPECT_FALSE(l.ColorizeKnotWithSameColorNeighbours());
}

TEST(ColorizeAll, AKnotBesideInnerKnotsOnlyIsReachedBySplicing) {
  // The line 0 -> 1 -> 2 -> 3; knot 4 touches only the inner knots 1 and 2.
  KnotLIst l = FromEdges(5, {{0, 1}, {1, 2}, {2, 3}, {1, 4}, {2, 4}});
  SetLine(l, 1, {0, 1, 2, 3});
  KnotLIst untimed = l;
  LogCapture log;
  Random::Seed(2);
  EXPECT_FALSE(l.ColorzieKnotViaEnd(false));
  l.ColorizeAll(3, false);
  EXPECT_EQ(LineOf(l, 1), (std::vector<int>{0, 1, 4, 2, 3}));
  // The untimed loop must not spin on the failed growth either.
  untimed.ColorizeAll(false);
  EXPECT_EQ(LineOf(untimed, 1), (std::vector<int>{0, 1, 4, 2, 3}));
}

TEST(ColorizeAll, NonPositiveCountsAndFullListsChangeNothing) {
  KnotLIst seeded = Grid(4, 4);
  Random::Seed(9);
  seeded.AddColors(2);
  KnotLIst full = FromEdges(2, {{0, 1}});
  SetLine(full, 1, {0, 1});
  struct Case {
    const char* name;
    KnotLIst list;
    int count;
  };
  const Case cases[] = {{"zero count", seeded, 0}, {"negative count", seeded, -3},
                        {"full, timed", full, 5}};
  for (const auto& c : cases) {
    KnotLIst l = c.list;
    l.ColorizeAll(c.count, true);
    EXPECT_EQ(l.colors, c.list.colors) << c.name;
    EXPECT_EQ(l.direction, c.list.direction) << c.name;
  }
  KnotLIst l = full;
  l.ColorizeAll(false);
  EXPECT_EQ(l.direction, full.direction);
}

TEST(ColorizeAll, FillsGridsWithWellFormedLines) {
  for (bool prefer : {false, true})
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      Random::Seed(seed);
      KnotLIst l = Grid(6, 5);
      l.AddColors(5);
      LogCapture quiet;
      l.ColorizeAll(1, prefer);
      // Knots may stay uncoloured; those that are coloured form lines.
      EXPECT_EQ(LineFault(l, false), "") << "seed " << seed << " prefer " << prefer;
      EXPECT_EQ(l.MaxColor(), 5);
    }
}

}  // namespace
}  // namespace knotwork
