/*
 * Checks the queries and edits of KnotLIst, a graph held in vectors with one entry per knot:
 * position, neighbour row, colour and direction. Most tests start from one of the two small lists
 * built below, change a few entries by hand and compare the answers with values worked out on
 * paper. Since the vectors refer to each other, a test that replaces one of them has to keep the
 * others consistent, unless the damage is the point. Ids, indices and colours that do not exist
 * are expected to end in std::out_of_range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "model/knot_list.h"

namespace knotwork {
namespace {

using Pairs = std::vector<std::array<int, 2>>;
using Ints = std::vector<int>;

// 0 1 2      colour 1: 0 -> 1 -> 2
// 3 4 5      colour 2: 3 -> 4 -> 5     (unit spacing)
KnotLIst TwoLines() {
  // A direction is an index into the knot's own connections row, not a knot id. Knot 4 has the row
  // {1, 3, 5} and direction 2, so it steps to knot 5; -1 means that no step leaves the knot.
  KnotLIst l;
  l.knots = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  l.connections = {{1, 3}, {0, 2, 4}, {1, 5}, {0, 4}, {1, 3, 5}, {2, 4}};
  l.colors = {1, 1, 1, 2, 2, 2};
  l.direction = {0, 1, -1, 1, 2, -1};
  return l;
}

// Uncoloured chain 0-1-2 and a separate pair 3-4.
KnotLIst FreshTwoComponents() {
  KnotLIst l;
  l.knots.assign(5, Vector3(0));
  l.connections = {{1}, {0, 2}, {1}, {4}, {3}};
  l.colors.assign(5, 0);
  l.direction.assign(5, -1);
  return l;
}

// Checks the end queries first, then walks each line from start to finish to show that the queries
// agree with one another.
TEST(KnotList, FinishedPuzzleEndsPairsAndLines) {
  KnotLIst l = TwoLines();
  EXPECT_EQ(l.GetEnds(), (Ints{0, 2, 3, 5}));
  EXPECT_EQ(l.GetEnds(2), (Ints{3, 5}));
  EXPECT_EQ(l.GetEndPairs(), (Pairs{{0, 2}, {3, 5}}));
  EXPECT_EQ(l.MaxColor(), 2);
  EXPECT_FALSE(l.IsEnd(1));
  EXPECT_FLOAT_EQ(l.CalculateAverageDistanceBetweenEnds(), 2.0f);

  for (int c = 1; c <= l.MaxColor(); ++c) {
    // The count starts at 1 because the start knot is never stepped into. The loop stops at the
    // first -1, so a cycle in the directions would keep it running forever.
    int k = l.GetStartKnot(c), visited = 1;
    while (l.GetNextKnot(k) != -1) {
      EXPECT_TRUE(l.AreDirectlyConnected(k, l.GetNextKnot(k)));
      EXPECT_TRUE(l.AreDirectlyConnected(l.GetNextKnot(k), k));
      k = l.GetNextKnot(k);
      ++visited;
    }
    EXPECT_EQ(visited, l.CountColor(c));
    // Pairs are stored by colour minus one, with the start in slot 0 and the finish in slot 1.
    EXPECT_EQ(k, l.GetEndPairs()[c - 1][1]);
  }
  EXPECT_FALSE(l.AreDirectlyConnected(0, 2));
}

TEST(KnotList, StartEndIsFoundWhicheverEndHasTheLowerId) {
  KnotLIst l = TwoLines();
  // Run colour 1 the other way: 2 -> 1 -> 0.
  l.direction[0] = -1;
  // The rows of knots 1 and 2 begin with 0 and 1, so index 0 turns both steps backwards. Knot 0
  // loses its outgoing step and becomes the finish.
  l.direction[1] = 0;
  l.direction[2] = 0;
  EXPECT_EQ(l.GetStartKnot(1), 2);
  EXPECT_EQ(l.GetEndPairs()[0], (std::array<int, 2>{2, 0}));
}

TEST(KnotList, EmptyGraph) {
  KnotLIst l;
  EXPECT_EQ(l.MaxColor(), 0);
  EXPECT_TRUE(l.GetEnds().empty());
  EXPECT_TRUE(l.GetEndPairs().empty());
  EXPECT_TRUE(l.FindNoColorRegions().empty());
  EXPECT_TRUE(l.EdgeLIstGraphRepresentation().empty());
  EXPECT_TRUE(l.SortColorsByAmount(true).empty());
  // Without end pairs there is nothing to average and the result is NaN, which compares unequal
  // even to itself; callers have to test it with isnan.
  EXPECT_TRUE(std::isnan(l.CalculateAverageDistanceBetweenEnds()));
}

TEST(KnotList, FreshLatticeHasNoEndsAndOneRegionPerComponent) {
  KnotLIst l = FreshTwoComponents();
  // No step enters or leaves these knots, yet none is an end, because colour 0 does not count as a
  // line.
  EXPECT_TRUE(l.GetEnds().empty());
  EXPECT_EQ(l.CountColor(0), 5);
  EXPECT_EQ(l.FindNoColorRegions(), (std::vector<Ints>{{0, 1, 2}, {3, 4}}));
  EXPECT_EQ(l.GetNextKnot(0), -1);
  EXPECT_TRUE(std::isnan(l.CalculateAverageDistanceBetweenEnds()));
}

TEST(KnotList, RegionsGrowBreadthFirstAndSkipColouredKnots) {
  // Star around 0 with a tail 2-4; knot 3 is coloured and splits nothing off
  // except knot 5, which only it touches.
  KnotLIst l;
  // Knot 0 lists 2 before 1, and the region keeps that row order. Knot 4 is reached through 2 but
  // comes after 1; a depth-first walk would give 0, 2, 4, 1.
  l.connections = {{2, 1, 3}, {0}, {0, 4}, {0, 5}, {2}, {3}};
  l.colors = {0, 0, 0, 1, 0, 0};
  l.direction.assign(6, -1);
  l.knots.assign(6, Vector3(0));
  EXPECT_EQ(l.FindNoColorRegions(), (std::vector<Ints>{{0, 2, 1, 4}, {5}}));
}

TEST(KnotList, SingleKnotLineAndUndrawnColours) {
  KnotLIst l = TwoLines();
  l.colors = {1, 1, 1, 3, 2, 2};  // knot 3 alone in colour 3
  l.direction = {0, 1, -1, -1, 2, -1};
  EXPECT_TRUE(l.IsEnd(3));
  EXPECT_EQ(l.GetEnds(3), Ints{3});
  // The lone knot 3 lands in the finish slot and the start slot stays 0, so {0, 3} does not mean
  // that knot 0 starts colour 3.
  EXPECT_EQ(l.GetEndPairs(), (Pairs{{0, 2}, {0, 3}, {4, 5}}));
  EXPECT_THROW(l.GetStartKnot(3), std::out_of_range);

  // Colours set but no line drawn: every coloured knot is an end, and the
  // later end overwrites the earlier one in the finish slot.
  l.colors = {1, 2, 1, 2, 1, 2};
  l.direction.assign(6, -1);
  EXPECT_EQ(l.GetEnds(), (Ints{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(l.GetEndPairs(), (Pairs{{0, 4}, {0, 5}}));
  // The start does not come from the pair's first slot, which is 0 here. Colour 1 has the ends 0,
  // 2 and 4, none with a step, and the answer is the second of them.
  EXPECT_EQ(l.GetStartKnot(1), 2);
}

TEST(KnotList, IncomingStepMakesAKnotAMiddleKnotWhateverItsColour) {
  KnotLIst l = TwoLines();
  // Knot 3 (colour 2) steps into knot 0 (colour 1): 0 is then no end.
  l.direction[3] = 0;
  EXPECT_FALSE(l.IsEnd(0));
}

TEST(KnotList, AdjacencyQueries) {
  KnotLIst l = TwoLines();
  EXPECT_TRUE(l.AreNeighbours(1, 4));
  EXPECT_FALSE(l.AreNeighbours(0, 5));
  // The result is a position in knot 4's row {1, 3, 5}, in the form that direction stores, and -1
  // when the knot is not listed.
  EXPECT_EQ(l.FindConnectionTo(4, 5), 2);
  EXPECT_EQ(l.FindConnectionTo(0, 5), -1);
  EXPECT_EQ(l.GetSameConnectionFromOtherKnot(4, 0), 2);  // 4 -> 1, and 1 lists 4 at 2
  EXPECT_EQ(l.GetNeighbours(4, 2), (Ints{3, 5}));
  EXPECT_EQ(l.GetNeighboursNotWithColor(4, 2), Ints{1});
  EXPECT_EQ(l.GetNotSameColorNeighbours(1), Ints{4});
  // The rows hold 14 entries, two for each link; the result has 7 pairs, lower id first.
  EXPECT_EQ(l.EdgeLIstGraphRepresentation(), (Pairs{{0, 1}, {0, 3}, {1, 2}, {1, 4}, {2, 5}, {3, 4}, {4, 5}}));
  EXPECT_EQ(l.FindSameColorNeighbours(2), (Pairs{{3, 4}, {4, 5}}));

  // Only the first knot's list is searched; the reverse may be missing.
  l.connections[5] = {2};
  EXPECT_TRUE(l.AreNeighbours(4, 5));
  EXPECT_FALSE(l.AreNeighbours(5, 4));
  EXPECT_EQ(l.GetSameConnectionFromOtherKnot(4, 2), -1);
}

TEST(KnotList, SameColourNeighbourPairsAreSortedAndUnique) {
  KnotLIst l;
  l.colors = {1, 1, 1, 2};
  // Row 0 is out of order, names knot 2 twice and names itself. The repeat collapses into one
  // pair, while the self link survives as {0, 0}.
  l.connections = {{2, 1, 2, 0}, {0}, {0}, {}};
  l.direction.assign(4, -1);
  l.knots.assign(4, Vector3(0));
  EXPECT_EQ(l.FindSameColorNeighbours(1), (Pairs{{0, 0}, {0, 1}, {0, 2}}));
  EXPECT_TRUE(l.FindSameColorNeighbours(2).empty());
}

TEST(KnotList, SortColorsByAmount) {
  KnotLIst l;
  for (auto [color, n] : {std::pair{1, 5}, {2, 9}, {3, 7}}) l.colors.insert(l.colors.end(), n, color);
  // Each entry is (number of knots, colour), and the flag selects ascending order.
  EXPECT_EQ(l.SortColorsByAmount(false), (std::vector<Vector2Int>{{9, 2}, {7, 3}, {5, 1}}));
  EXPECT_EQ(l.SortColorsByAmount(true), (std::vector<Vector2Int>{{5, 1}, {7, 3}, {9, 2}}));

  // A colour number no knot uses keeps (0, 0); ties keep ascending colours.
  l.colors = {4, 2, 4, 1};
  EXPECT_EQ(l.SortColorsByAmount(true), (std::vector<Vector2Int>{{0, 0}, {1, 1}, {1, 2}, {2, 4}}));

  // A single uncoloured knot makes the call throw, so it only suits lists that are coloured
  // throughout.
  l.colors = {1, 0, 1};
  EXPECT_THROW(l.SortColorsByAmount(true), std::out_of_range);
}

TEST(KnotList, EqualityLooksAtColoursAndAdjacencyOnly) {
  const KnotLIst a = TwoLines();
  KnotLIst b = TwoLines();
  b.knots[0] = {5, 5, 5};
  b.direction.assign(6, -1);
  EXPECT_TRUE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));

  std::vector<std::function<void(KnotLIst&)>> changes = {
      [](KnotLIst& l) { l.colors[3] = 1; },
      [](KnotLIst& l) { std::swap(l.connections[1][0], l.connections[1][1]); },
      [](KnotLIst& l) { l.connections[2].push_back(0); },
      [](KnotLIst& l) { l.colors.push_back(0); },
      [](KnotLIst& l) { l.connections.pop_back(); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    KnotLIst c = TwoLines();
    changes[i](c);
    // Compared both ways round because some changes alter a length: a loop bounded by the left
    // side alone would miss extra entries on the right.
    EXPECT_FALSE(a == c) << "change " << i;
    EXPECT_FALSE(c == a) << "change " << i;
  }

  // Records read from damaged files may lack rows altogether; comparing them
  // must not fail.
  KnotLIst noRows, emptyRows;
  // One list has no rows and the other has two empty ones; a missing row counts as empty.
  noRows.colors = emptyRows.colors = {0, 0};
  emptyRows.connections = {{}, {}};
  EXPECT_TRUE(noRows == emptyRows);
}

TEST(KnotList, AddReversedConnectionsMissing) {
  KnotLIst symmetric = TwoLines();
  symmetric.AddReversedConnectionsMissing();
  EXPECT_EQ(symmetric.connections, TwoLines().connections);

  KnotLIst l;
  l.connections = {{1, 2}, {}, {1}, {0, 0}};
  l.AddReversedConnectionsMissing();
  // Found in order: 1 misses 0, 2 misses 0, then 1 misses 2; 3's duplicate stays.
  EXPECT_EQ(l.connections, (std::vector<Ints>{{1, 2, 3}, {0, 2}, {1, 0}, {0, 0}}));

  KnotLIst bad;
  // Knot 1 lacks the way back to 0, and the bad id 7 sits in a later row. The unchanged rows show
  // that the throw leaves no half-finished repair behind.
  bad.connections = {{1}, {7}};
  EXPECT_THROW(bad.AddReversedConnectionsMissing(), std::out_of_range);
  EXPECT_EQ(bad.connections, (std::vector<Ints>{{1}, {7}}));
}

TEST(KnotList, ShiftAndScale) {
  KnotLIst l = TwoLines();
  l.Shift({1, -2, 0.5f});
  l.Scale({2, 3, -1});
  // The shift comes first: (0 + 1) * 2 = 2, (0 - 2) * 3 = -6 and (0 + 0.5) * -1 = -0.5.
  EXPECT_EQ(l.knots[0], Vector3(2, -6, -0.5f));
  EXPECT_EQ(l.knots[5], Vector3(6, -3, -0.5f));
}

TEST(KnotList, BadIdsFailWithOutOfRangeAndChangeNothing) {
  const KnotLIst l = TwoLines();
  KnotLIst broken = TwoLines();
  broken.direction[0] = 5;     // beyond knot 0's two connections
  broken.connections[4] = {9};  // a neighbour that does not exist

  // Calls on l pass a bad argument to a sound list, while calls on broken pass a good id and meet
  // the damage inside the list. The argument of GetStartKnot is a colour, and no knot has colour
  // 3.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"AreNeighbours", [&] { l.AreNeighbours(6, 0); }},
      {"FindConnectionTo", [&] { l.FindConnectionTo(-1, 0); }},
      {"GetSameConnectionFromOtherKnot id", [&] { l.GetSameConnectionFromOtherKnot(6, 0); }},
      {"GetSameConnectionFromOtherKnot index", [&] { l.GetSameConnectionFromOtherKnot(0, 2); }},
      {"GetNeighbours", [&] { l.GetNeighbours(6, 0); }},
      {"GetNeighboursNotWithColor", [&] { l.GetNeighboursNotWithColor(-3, 0); }},
      {"GetNotSameColorNeighbours", [&] { l.GetNotSameColorNeighbours(6); }},
      {"GetNextKnot", [&] { l.GetNextKnot(6); }},
      {"AreDirectlyConnected", [&] { l.AreDirectlyConnected(0, 6); }},
      {"IsEnd", [&] { l.IsEnd(-1); }},
      {"GetStartKnot no ends", [&] { l.GetStartKnot(3); }},
      {"GetNextKnot bad direction", [&] { broken.GetNextKnot(0); }},
      {"GetNeighbours bad neighbour", [&] { broken.GetNeighbours(4, 0); }},
      {"IsEnd bad neighbour", [&] { broken.IsEnd(4); }},
  };
  for (const auto& [name, call] : calls) EXPECT_THROW(call(), std::out_of_range) << name;
  EXPECT_TRUE(l == TwoLines());
}

}  // namespace
}  // namespace knotwork
