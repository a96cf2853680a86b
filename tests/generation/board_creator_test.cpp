// The grid board: the initial rows-and-snakes solution, the end tests and
// end moves.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "core/random.h"
#include "generation/board_creator.h"

namespace knotwork {
namespace {

using V = Vector3Int;

// Empty when every colour of the board is one line: a single start end from
// which the codes lead over cells of its colour through all of them.
std::string BoardFault(const Board& b) {
  std::map<int, int> counts;
  const int X = b.colors.GetLength(0), Y = b.colors.GetLength(1), Z = b.colors.GetLength(2);
  for (int x = 0; x < X; ++x)
    for (int y = 0; y < Y; ++y)
      for (int z = 0; z < Z; ++z) ++counts[b.colors.at(x, y, z)];
  const auto ends = BoardCreator::GetEnds(b);
  for (auto [color, count] : counts) {
    std::vector<V> starts;
    for (const auto& e : ends)
      if (b.colors.at(e) == color && b.directions.at(e) != 0) starts.push_back(e);
    if (starts.size() != 1) return "colour " + std::to_string(color) + ": " + std::to_string(starts.size()) + " starts";
    std::set<std::array<int, 3>> seen;
    V p = starts[0];
    while (true) {
      if (b.colors.at(p) != color) return "colour " + std::to_string(color) + " leaves its colour";
      if (!seen.insert({p.x, p.y, p.z}).second) return "colour " + std::to_string(color) + " loops";
      if (b.directions.at(p) == 0) break;
      p = BoardCreator::Step(p, b.directions.at(p));
    }
    if (static_cast<int>(seen.size()) != count) return "colour " + std::to_string(color) + " line misses cells";
  }
  return "";
}

TEST(CreateBoard, OneLayerRowsThenASnake) {
  const Board b = BoardCreator::CreateBoard(3, 1, 4, 2);
  for (int z = 0; z < 4; ++z) {
    EXPECT_EQ(b.colors.at(0, 0, z), 1);
    EXPECT_EQ(b.colors.at(1, 0, z), 2);
    EXPECT_EQ(b.colors.at(2, 0, z), 2);
  }
  // Row 0: +z, finish at z = 3. Row 1: +z, then +x at z = 3. Row 2: -z to z = 0.
  const int expected[3][4] = {{4, 4, 4, 0}, {4, 4, 4, 1}, {0, 2, 2, 2}};
  for (int x = 0; x < 3; ++x)
    for (int z = 0; z < 4; ++z) EXPECT_EQ(b.directions.at(x, 0, z), expected[x][z]) << x << "," << z;
  EXPECT_EQ(BoardCreator::GetEnds(b), (std::vector<V>{{0, 0, 0}, {0, 0, 3}, {1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(BoardFault(b), "");
}

TEST(CreateBoard, SpreadsColoursOverLayers) {
  struct Case {
    int x, y, z, colors;
    std::vector<int> perLayer;  // distinct colours used in each layer
  };
  const Case cases[] = {
      {2, 3, 2, 4, {2, 1, 1}},  // the first layers take the remainder
      {3, 2, 3, 5, {3, 2}},
      {2, 1, 3, 5, {2}},  // more colours than rows: rows 0..x-1 only
      {4, 2, 5, 2, {1, 1}},  // one snake per layer
  };
  for (const auto& c : cases) {
    const Board b = BoardCreator::CreateBoard(c.x, c.y, c.z, c.colors);
    int next = 1;
    for (int y = 0; y < c.y; ++y) {
      std::set<int> used;
      for (int x = 0; x < c.x; ++x)
        for (int z = 0; z < c.z; ++z) used.insert(b.colors.at(x, y, z));
      EXPECT_EQ(static_cast<int>(used.size()), c.perLayer[y]);
      EXPECT_EQ(*used.begin(), next);
      next = *used.rbegin() + 1;
      // A colour per layer beyond the rows is skipped, not drawn.
      if (c.colors / c.y + (y < c.colors % c.y) > c.x) next += c.colors / c.y + (y < c.colors % c.y) - c.x;
    }
    EXPECT_EQ(BoardFault(b), "") << c.x << "x" << c.y << "x" << c.z;
  }
  EXPECT_THROW(BoardCreator::CreateBoard(3, 3, 3, 2), std::out_of_range);  // a layer without a colour
}

TEST(BoardEnds, EndTestsAndNeighboursOnTheLine) {
  const Board b = BoardCreator::CreateBoard(3, 1, 4, 2);
  struct Case {
    V cell;
    bool end;
    V connection;
  };
  const Case cases[] = {
      {{0, 0, 0}, true, {0, 0, 1}},  {{0, 0, 3}, true, {0, 0, 2}}, {{1, 0, 0}, true, {1, 0, 1}},
      {{2, 0, 0}, true, {2, 0, 1}},  {{1, 0, 3}, false, {2, 0, 3}}, {{2, 0, 3}, false, {2, 0, 2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoardCreator::IsEnd(b, c.cell), c.end);
    EXPECT_EQ(BoardCreator::GetEndConnection(b, c.cell), c.connection);
  }
  EXPECT_EQ(BoardCreator::GetEnds(b, 2), std::make_pair(V(1, 0, 0), V(2, 0, 0)));
  EXPECT_THROW(BoardCreator::GetEnds(b, 7), std::out_of_range);
  EXPECT_EQ(BoardCreator::CountColor(b, 2), 8);
  // Of the ends only (0,0,0) and (1,0,0) touch with different colours.
  const auto pairs = BoardCreator::FindNotSameColorEndPairs(b);
  EXPECT_EQ(pairs, (std::vector<std::pair<V, V>>{{{0, 0, 0}, {1, 0, 0}}}));
  // A lone cell with code 0 and nobody pointing at it is on no line.
  const Board lone = BoardCreator::CreateBoard(1, 1, 1, 1);
  EXPECT_THROW(BoardCreator::GetEndConnection(lone, V(0, 0, 0)), std::runtime_error);
}

TEST(BoardMakeComplex, KeepsLinesWholeAndNoShorterThanTheMinimum) {
  for (int minLength : {2, 3, 5}) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      Random::Seed(seed);
      Board b = BoardCreator::CreateBoard(4, 3, 5, 7);
      for (int i = 0; i < 80; ++i) {
        BoardCreator::MakeComplex(b, minLength, 0.0f);
        ASSERT_EQ(BoardFault(b), "") << "seed " << seed << " move " << i;
      }
      for (int c = 1; c <= 7; ++c) EXPECT_GE(BoardCreator::CountColor(b, c), minLength);
    }
  }
}

TEST(BoardMakeComplex, NeedsTouchingEnds) {
  Board b = BoardCreator::CreateBoard(2, 1, 3, 1);  // one snake: no pair
  EXPECT_THROW(BoardCreator::MakeComplex(b, 0, 0.0f), std::out_of_range);
}

}  // namespace
}  // namespace knotwork
