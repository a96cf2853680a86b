// Colour combining: which lines join, how they are oriented and renumbered,
// and moving single end knots.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/random.h"
#include "generation/colorizer.h"
#include "model/knot_list.h"
#include "test_graphs.h"

namespace knotwork {
namespace {

using testing::FromEdges;
using testing::Grid;
using testing::LineFault;
using testing::LineOf;
using testing::SetLine;

// A path 0 - 1 - ... - (n-1), cut into lines of the given lengths, colours 1, 2, ...
KnotLIst Segments(const std::vector<int>& lengths) {
  int n = 0;
  for (int len : lengths) n += len;
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i + 1 < n; ++i) edges.push_back({i, i + 1});
  KnotLIst l = FromEdges(n, edges);
  int at = 0;
  for (size_t c = 0; c < lengths.size(); ++c) {
    std::vector<int> line;
    for (int i = 0; i < lengths[c]; ++i) line.push_back(at++);
    SetLine(l, static_cast<int>(c) + 1, line);
  }
  return l;
}

TEST(CombineLines, OrientsBothLinesWhateverEndsTouch) {
  // Lines A = {0, 1, 2} (colour 1) and B = {3, 4, 5} (colour 2); 2 touches 3.
  // Each case lays them in a direction, joins (2, 3) and expects one line
  // running 0 .. 5 and which lines had to be reversed.
  struct Case {
    const char* name;
    std::vector<int> a, b;
  };
  const Case cases[] = {
      {"p finish, q start: none reversed", {0, 1, 2}, {3, 4, 5}},
      {"p finish, q finish: q reversed", {0, 1, 2}, {5, 4, 3}},
      {"p start, q start: p reversed", {2, 1, 0}, {3, 4, 5}},
      {"p start, q finish: both reversed", {2, 1, 0}, {5, 4, 3}},
  };
  for (const auto& c : cases) {
    KnotLIst l = FromEdges(6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    SetLine(l, 1, c.a);
    SetLine(l, 2, c.b);
    l.CombineLines({2, 3});
    EXPECT_EQ(LineOf(l, 1), (std::vector<int>{0, 1, 2, 3, 4, 5})) << c.name;
    EXPECT_EQ(l.MaxColor(), 1) << c.name;
  }
}

TEST(CombineLines, KeepsColourNumbersContiguous) {
  struct Case {
    const char* name;
    std::array<int, 2> pair;  // knots joined
    std::vector<int> colors;  // colours of the five segments afterwards
  };
  // Segments of two knots: colour c holds knots 2c-2 and 2c-1.
  const Case cases[] = {
      {"2 into 1: the old 5 becomes 2", {1, 2}, {1, 1, 1, 1, 3, 3, 4, 4, 2, 2}},
      {"5 into 4: nothing renumbered", {7, 8}, {1, 1, 2, 2, 3, 3, 4, 4, 4, 4}},
      {"1 into 2 from the right: the old 5 becomes 1", {2, 1}, {2, 2, 2, 2, 3, 3, 4, 4, 1, 1}},
  };
  for (const auto& c : cases) {
    KnotLIst l = Segments({2, 2, 2, 2, 2});
    l.CombineLines(c.pair);
    EXPECT_EQ(l.colors, c.colors) << c.name;
    EXPECT_EQ(LineFault(l, true), "") << c.name;
  }
}

TEST(ReverseLine, SwapsStartAndFinish) {
  KnotLIst l = Segments({2, 3});
  l.ReverseLine(1);
  EXPECT_EQ(LineOf(l, 1), (std::vector<int>{1, 0}));
  l.ReverseLine(2);
  EXPECT_EQ(LineOf(l, 2), (std::vector<int>{4, 3, 2}));
  l.ReplaceColor(2, 7);
  EXPECT_EQ(l.colors, (std::vector<int>{1, 1, 7, 7, 7}));
  EXPECT_EQ(LineOf(l, 7), (std::vector<int>{4, 3, 2}));
}

TEST(RemoveColorByCombine2, NeverJoinsLinesThatTouchTwice) {
  // Two parallel lines on a 2 x 3 grid: 0 -> 1 -> 2 above 3 -> 4 -> 5; the
  // ends touch (0-3, 2-5) and so do the middles: never joined.
  KnotLIst l = Grid(3, 2);
  SetLine(l, 1, {0, 1, 2});
  SetLine(l, 2, {3, 4, 5});
  EXPECT_FALSE(l.FindNotSameColorEndPairs().empty());
  const KnotLIst before = l;
  EXPECT_FALSE(l.RemoveColorByCombine2());
  EXPECT_EQ(l.colors, before.colors);
  EXPECT_EQ(l.direction, before.direction);
  // Lines in a row touch once: joined.
  KnotLIst row = Segments({3, 3});
  EXPECT_TRUE(row.RemoveColorByCombine2());
  EXPECT_EQ(row.MaxColor(), 1);
}

// The literal merge: candidates from the public queries, one random pick.
bool LiteralCombine(KnotLIst& l) {
  std::vector<std::array<int, 2>> candidates;
  for (const auto& pair : l.FindNotSameColorEndPairs()) {
    int total = 0;
    for (int k = l.GetStartKnot(l.colors[pair[0]]); k != -1; k = l.GetNextKnot(k))
      total += static_cast<int>(l.GetNeighbours(k, l.colors[pair[1]]).size());
    if (total == 1) candidates.push_back(pair);
  }
  if (candidates.empty()) return false;
  l.CombineLines(candidates[Random::Range(0, static_cast<int>(candidates.size()))]);
  return true;
}

TEST(RemoveColorByCombine2, MergesExactlyAsTheLiteralProcedure) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Random::Seed(seed);
    KnotLIst l = Grid(7, 6);
    Colorizer(l).Colorize(3000, 2);
    KnotLIst literal = l;
    for (int round = 0; round < 100; ++round) {
      const uint64_t drawSeed = seed * 1000 + round;
      Random::Seed(drawSeed);
      const bool a = l.RemoveColorByCombine2();
      Random::Seed(drawSeed);
      const bool b = LiteralCombine(literal);
      ASSERT_EQ(a, b) << "seed " << seed << " round " << round;
      ASSERT_EQ(l.colors, literal.colors) << "seed " << seed << " round " << round;
      ASSERT_EQ(l.direction, literal.direction) << "seed " << seed << " round " << round;
      ASSERT_EQ(LineFault(l, false), "");
      if (!a) break;
    }
  }
}

TEST(FindNotSameColorEndPairs, OrderedByFirstThenSecondKnot) {
  // 2 x 3 grid: lines 0 -> 3 (colour 1), 1 -> 4 (2), 2 -> 5 (3): every knot is an end.
  KnotLIst l = Grid(3, 2);
  SetLine(l, 1, {0, 3});
  SetLine(l, 2, {1, 4});
  SetLine(l, 3, {2, 5});
  const std::vector<std::array<int, 2>> expected{{0, 1}, {1, 2}, {3, 4}, {4, 5}};
  EXPECT_EQ(l.FindNotSameColorEndPairs(), expected);
}

TEST(GetEndConnection, FindsTheNeighbourOnTheLine) {
  KnotLIst l = Segments({3, 2});
  struct Case {
    int knot, expected;
  };
  const Case cases[] = {{0, 1}, {2, 1}, {3, 4}, {4, 3}, {1, 2}};
  for (const auto& c : cases) EXPECT_EQ(l.GetEndConnection(c.knot), c.expected) << c.knot;
  KnotLIst lonely = FromEdges(2, {{0, 1}});
  EXPECT_EQ(lonely.GetEndConnection(0), -1);
}

TEST(MakeComplex, MovesEndsBetweenLinesWithoutBreakingThem) {
  for (int minLength : {2, 3, 4}) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      Random::Seed(seed);
      KnotLIst l = Grid(6, 6);
      Colorizer(l).Colorize(3000, minLength);
      while (l.CountColor(0) > 0) {  // only full lattices: every line has a partner
        l = Grid(6, 6);
        Colorizer(l).Colorize(3000, minLength);
      }
      const int colours = l.MaxColor();
      for (int i = 0; i < 60; ++i) {
        l.MakeComplex(minLength, 0.0f);
        ASSERT_EQ(LineFault(l, true), "") << "seed " << seed << " move " << i;
        for (int c = 1; c <= colours; ++c) ASSERT_GE(l.CountColor(c), minLength);
      }
      EXPECT_EQ(l.MaxColor(), colours);
    }
  }
}

TEST(MakeComplex, RespectsTheEndDistanceAndNeedsTouchingEnds) {
  // 0 -> 1 -> 2 and 3 -> 4 -> 5 in a row: moving an end would bring the
  // shortened line's ends 1 apart, which a distance of 1.5 forbids.
  KnotLIst l = Segments({3, 3});
  const KnotLIst before = l;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    Random::Seed(seed);
    l.MakeComplex(0, 1.5f);
    EXPECT_EQ(l.colors, before.colors);
  }
  KnotLIst single = Segments({3});
  EXPECT_THROW(single.MakeComplex(0, 0.0f), std::out_of_range);
}

}  // namespace
}  // namespace knotwork
