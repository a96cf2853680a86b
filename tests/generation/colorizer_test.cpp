// The region colorizer: the path it picks, the region judgement, and whole
// colourings of small lattices.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/random.h"
#include "generation/colorizer.h"
#include "test_graphs.h"

namespace knotwork {
namespace {

using testing::FromEdges;
using testing::Grid;
using testing::LineFault;
using testing::LineOf;

// The chosen path as the literal procedure finds it: list every shortest
// path, keep the first whose bend is strictly below all before it.
std::vector<int> LiteralChoice(int start, int end, const KnotLIst& l) {
  float best = FLT_MAX;
  std::vector<int> chosen;
  for (const auto& path : Colorizer::FindShortestPathsFromTo(start, end, l)) {
    const float cost = Colorizer::CalculateDirectionChange(l, path);
    if (cost < best) {
      best = cost;
      chosen = path;
    }
  }
  return chosen;
}

// Lattices on which bends cost more than whole numbers: a grid pushed onto a
// bumpy sheet, so nearly equal bend sums exercise float rounding.
KnotLIst BumpyGrid(int w, int h) {
  KnotLIst l = Grid(w, h);
  for (auto& p : l.knots) {
    p.z = 0.37f * std::sin(1.3f * p.x) * std::cos(0.7f * p.y);
    p.x += 0.11f * std::sin(2.1f * p.y);
  }
  return l;
}

// A grid with every knot shaken at random: no two bends cost the same.
KnotLIst ShakenGrid(int w, int h, uint64_t seed) {
  Random::Seed(seed);
  KnotLIst l = Grid(w, h);
  for (auto& p : l.knots) {
    p.x += Random::Range(-0.3f, 0.3f);
    p.y += Random::Range(-0.3f, 0.3f);
    p.z += Random::Range(-0.3f, 0.3f);
  }
  return l;
}

// A triangular lattice: six neighbours, bends of 60 and 120 degrees.
KnotLIst Triangles(int w, int h) {
  std::vector<std::pair<int, int>> edges;
  std::vector<Vector3> pos;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      pos.emplace_back(x + 0.5f * y, 0.8660254f * y, 0.0f);
      const int id = x + w * y;
      if (x + 1 < w) edges.push_back({id, id + 1});
      if (y + 1 < h) edges.push_back({id, id + w});
      if (y + 1 < h && x > 0) edges.push_back({id, id + w - 1});
    }
  return FromEdges(w * h, edges, pos);
}

TEST(PathSearch, PicksTheSamePathAsListingEveryShortestPath) {
  struct Lattice {
    const char* name;
    KnotLIst list;
  };
  const Lattice lattices[] = {{"grid 6x5", Grid(6, 5)},
                              {"bumpy 6x6", BumpyGrid(6, 6)},
                              {"triangles 5x5", Triangles(5, 5)},
                              {"grid 3x9", Grid(3, 9)},
                              {"shaken 6x6", ShakenGrid(6, 6, 99)},
                              {"shaken 7x5", ShakenGrid(7, 5, 7)}};
  for (const auto& lattice : lattices) {
    for (uint64_t seed = 1; seed <= 300; ++seed) {
      Random::Seed(seed);
      KnotLIst l = lattice.list;
      const int n = static_cast<int>(l.knots.size());
      // Block some knots so the paths bend around obstacles.
      const int blocked = Random::Range(0, n / 3);
      for (int i = 0; i < blocked; ++i) l.colors[Random::Range(0, n)] = 1;
      const int a = Random::Range(0, n), b = Random::Range(0, n);
      if (l.colors[a] != 0 || l.colors[b] != 0) continue;
      const auto fast = Colorizer::FindShortestLineFromToWithLowestDirectionChange(a, b, l);
      ASSERT_EQ(fast, LiteralChoice(a, b, l)) << lattice.name << " seed " << seed << " " << a << "->" << b;
    }
  }
}

TEST(PathSearch, OnASquareGridTheFirstOfTheTwoOneTurnPathsWins) {
  const KnotLIst l = Grid(5, 4);
  // From (0,0) to (3,2): the +x neighbour is listed first, but the search runs
  // from the end, so the order comes from the end's breadth-first discovery.
  const auto path = Colorizer::FindShortestLineFromToWithLowestDirectionChange(0, 3 + 5 * 2, l);
  EXPECT_EQ(path.size(), 6u);
  EXPECT_FLOAT_EQ(Colorizer::CalculateDirectionChange(l, path), 2.0f);
  EXPECT_EQ(path, LiteralChoice(0, 13, l));
  // Unreachable: the one-knot path.
  KnotLIst split = FromEdges(3, {{0, 1}});
  EXPECT_EQ(Colorizer::FindShortestLineFromToWithLowestDirectionChange(0, 2, split), std::vector<int>{0});
}

TEST(CalculateDirectionChange, StraightTurnedAndDegenerateSteps) {
  KnotLIst l = FromEdges(5, {},
                         {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(2, 1, 0), Vector3(2, 1, 0)});
  struct Case {
    std::vector<int> path;
    float cost;
  };
  const Case cases[] = {
      {{0, 1}, 0.0f},        {{0, 1, 2}, 0.0f},     {{0, 1, 2, 3}, 2.0f},
      {{1, 2, 3, 2}, 4.0f},  // turning back costs 2 per axis flipped
      {{2, 3, 4}, 1.0f},     // a zero-length step has the zero vector
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Colorizer::CalculateDirectionChange(l, c.path), c.cost);
}

// Regions of a known shape: s knots, e dead ends.
KnotLIst PathOf(int s) {
  std::vector<std::pair<int, int>> e;
  for (int i = 0; i + 1 < s; ++i) e.push_back({i, i + 1});
  return FromEdges(s, e);
}
KnotLIst RingOf(int s) {
  std::vector<std::pair<int, int>> e;
  for (int i = 0; i < s; ++i) e.push_back({i, (i + 1) % s});
  return FromEdges(s, e);
}
KnotLIst StarOf(int legs, int legLength) {  // centre 0, `legs` arms
  std::vector<std::pair<int, int>> e;
  int next = 1;
  for (int leg = 0; leg < legs; ++leg) {
    int prev = 0;
    for (int i = 0; i < legLength; ++i) {
      e.push_back({prev, next});
      prev = next++;
    }
  }
  return FromEdges(next, e);
}

TEST(CheckRegionsOk, SizeLimitsDependOnDeadEnds) {
  struct Case {
    const char* name;
    KnotLIst region;
    int deadEnds;
    int m;
    bool ok;
  };
  const Case cases[] = {
      {"path 3, m 3", PathOf(3), 2, 3, true},          {"path 2, m 3", PathOf(2), 2, 3, false},
      {"ring 5, m 3", RingOf(5), 0, 3, false},         {"ring 6, m 3", RingOf(6), 0, 3, true},
      {"star 3x2 (7), m 3", StarOf(3, 2), 3, 3, false}, {"star 3x3 (10), m 3", StarOf(3, 3), 3, 3, true},
      {"star 3x2 (7), m 2", StarOf(3, 2), 3, 2, true},  {"star 4x1 (5), m 3", StarOf(4, 1), 4, 3, false},
      {"star 4x2 (9), m 3", StarOf(4, 2), 4, 3, true},  {"single knot, m 1", PathOf(1), 0, 1, false},
      {"single knot, m 0", PathOf(1), 0, 0, true},
  };
  for (const auto& c : cases) {
    std::vector<int> all(c.region.knots.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    EXPECT_EQ(Colorizer::CalculateRegionEndPoints(all, c.region), c.deadEnds) << c.name;
    EXPECT_EQ(Colorizer::CheckRegionsOk(c.region, c.m), c.ok) << c.name;
  }
  // No uncoloured knot: nothing to reject.
  KnotLIst full = PathOf(2);
  full.colors = {1, 1};
  EXPECT_TRUE(Colorizer::CheckRegionsOk(full, 5));
}

TEST(Colorizer, RegionsMatchTheKnotGraphsRegions) {
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Random::Seed(seed);
    KnotLIst l = Triangles(6, 4);
    for (int i = 0; i < 8; ++i) l.colors[Random::Range(0, 24)] = 2;
    Colorizer c(l);
    EXPECT_EQ(c.regions.ToLists(), l.FindNoColorRegions());
    EXPECT_EQ(c.colorIndex, l.MaxColor() + 1);
  }
}

TEST(Colorizer, StepsThatCannotSucceedLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    KnotLIst list;
    int minimumLength;
  };
  KnotLIst lonelyFirst = FromEdges(5, {{1, 2}, {2, 3}, {3, 4}});  // knot 0 is a region of its own
  const Case cases[] = {{"first region is one knot", lonelyFirst, 2},
                        {"minimum longer than the region", PathOf(4), 5}};
  for (const auto& c : cases) {
    KnotLIst l = c.list;
    Colorizer col(l);
    Random::Seed(4);
    col.Colorize(500, c.minimumLength);
    EXPECT_EQ(l.colors, c.list.colors) << c.name;
    EXPECT_EQ(l.direction, c.list.direction) << c.name;
    EXPECT_EQ(col.colorIndex, 1) << c.name;
    EXPECT_EQ(col.regions.ToLists(), c.list.FindNoColorRegions()) << c.name;
  }
  // No attempts, or nothing left to colour: nothing happens.
  KnotLIst grid = Grid(3, 3);
  Colorizer none(grid);
  none.Colorize(0, 2);
  EXPECT_EQ(grid.CountColor(0), 9);
  KnotLIst full = PathOf(2);
  testing::SetLine(full, 1, {0, 1});
  Colorizer done(full);
  EXPECT_TRUE(done.regions.empty());
  EXPECT_FALSE(done.ColorizeStep(1));
}

// Replays the draws of one step to know in advance whether it lays a line:
// knots a and b, then, for paths of six knots or fewer, the keep draw.
struct Prediction {
  int a, b;
  bool drawsKeep;
  float keep;
};
Prediction Predict(uint64_t seed, int regionSize, int pathLength) {
  Random::Seed(seed);
  Prediction p{};
  p.a = Random::Range(0, regionSize);
  p.b = Random::Range(0, regionSize);
  p.drawsKeep = pathLength <= 6;
  if (p.drawsKeep) p.keep = Random::Range(0.0f, 1.0f);
  return p;
}

TEST(Colorizer, ShortLinesSurviveOneDrawInTwentyLongOnesAlways) {
  // Paths of 6 and 7 knots, minimum length the whole path: only the line
  // between the two ends can be laid, and it leaves no region behind.
  for (int length : {6, 7}) {
    int laid = 0;
    for (uint64_t seed = 1; seed <= 4000 && laid < 3; ++seed) {
      const Prediction p = Predict(seed, length, length);
      // Region order is breadth first from knot 0: 0, 1, ..., length-1.
      const bool endToEnd = (p.a == 0 && p.b == length - 1) || (p.a == length - 1 && p.b == 0);
      const bool expected = endToEnd && (!p.drawsKeep || p.keep >= 0.95f);
      KnotLIst l = PathOf(length);
      Colorizer c(l);
      Random::Seed(seed);
      ASSERT_EQ(c.ColorizeStep(length), expected) << "length " << length << " seed " << seed;
      if (!expected) continue;
      ++laid;
      EXPECT_EQ(LineOf(l, 1).front(), p.a);  // the line starts at a
      EXPECT_TRUE(c.regions.empty());
      EXPECT_EQ(c.colorIndex, 2);
    }
    EXPECT_EQ(laid, 3) << length;
  }
}

TEST(Colorizer, FillsLatticesWithConsecutiveLinesOfTheMinimumLength) {
  struct Case {
    const char* name;
    KnotLIst list;
    int minimumLength;
  };
  const Case cases[] = {{"grid 5x5", Grid(5, 5), 3}, {"grid 7x6", Grid(7, 6), 4},
                        {"triangles 5x4", Triangles(5, 4), 3}, {"bumpy 6x6", BumpyGrid(6, 6), 2}};
  for (const auto& c : cases) {
    for (uint64_t seed = 1; seed <= 25; ++seed) {
      Random::Seed(seed);
      KnotLIst l = c.list;
      l.colors[0] = 1;  // a line already there: new colours continue after it
      l.colors[1] = 1;
      l.direction[0] = l.FindConnectionTo(0, 1);
      Colorizer col(l);
      col.Colorize(3000, c.minimumLength);
      ASSERT_EQ(LineFault(l, false), "") << c.name << " seed " << seed;
      EXPECT_EQ(col.colorIndex, l.MaxColor() + 1);
      for (int colour = 2; colour <= l.MaxColor(); ++colour)
        EXPECT_GE(l.CountColor(colour), c.minimumLength) << c.name << " seed " << seed;
      EXPECT_EQ(col.regions.ToLists(), l.FindNoColorRegions());
    }
  }
}

}  // namespace
}  // namespace knotwork
