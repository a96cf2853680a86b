// The plane mesh: every cycle of the lattice graph filled with a fan. Checks
// the cycle search against hand-counted small planes and the fans it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.h"
#include "mesh_checks.h"
#include "model/knot_list.h"
#include "shapes/graph_cycle_finder.h"
#include "shapes/plane_mesh_generator.h"

namespace knotwork {
namespace {

using Cycles = std::vector<std::vector<int>>;

// The finder's result is passed on untouched, so comparing it with a literal list also pins the
// order of the cycles and the first knot and direction of each.
Cycles CyclesOf(const KnotLIst& l) {
  return GraphCycleFinder(PlaneMeshGenerator::To2D(l.EdgeLIstGraphRepresentation())).FindAllCycles();
}

struct PlaneCase {
  int width, heigth;
  Cycles cycles;
  std::vector<int> triangles;  // empty: not checked
};

TEST(PlaneMesh, SmallPlanes) {
  // Knot ids run along the height first: in the 3 x 2 plane 0 and 1 form one column, 2 and 3 the
  // next. A fan starts at its cycle's first knot, so {0, 2, 3, 1} becomes 0-2-3 and 0-3-1, and the
  // outer cycle of six knots becomes four triangles.
  const PlaneCase cases[] = {
      {2, 2, {{0, 2, 3, 1}}, {0, 2, 3, 0, 3, 1}},
      {3, 2,
       {{0, 2, 3, 1}, {0, 2, 4, 5, 3, 1}, {2, 4, 5, 3}},
       {0, 2, 3, 0, 3, 1, 0, 2, 4, 0, 4, 5, 0, 5, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3}},
      {2, 3, {{0, 3, 4, 5, 2, 1}, {0, 3, 4, 1}, {1, 4, 5, 2}}, {}},
      {1, 4, {}, {}},
      {4, 1, {}, {}},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.heigth));
    const KnotLIst plane = KnotLIst::CreatePlane(c.width, c.heigth, 1);
    EXPECT_EQ(CyclesOf(plane), c.cycles);
    LogCapture log;
    const MeshData m = PlaneMeshGenerator::GenereateMesh(plane);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cycles" + std::to_string(c.cycles.size())});
    EXPECT_EQ(m.Vertices(), plane.knots);
    if (!c.triangles.empty()) {
      EXPECT_EQ(m.Triangles(), c.triangles);
    }
    // An empty triangles list alone means unchecked, as for 2 x 3. Planes one knot wide or high
    // are open paths: they keep their vertices but must get no faces.
    if (c.cycles.empty()) {
      EXPECT_TRUE(m.Triangles().empty());
    }
    EXPECT_FALSE(m.HasNormals());
    EXPECT_FALSE(m.HasUv());
  }
}

TEST(PlaneMesh, LargerPlanesFillEveryCycle) {
  // 3 x 3: 13 cycles; the fans over non-convex cycles overlap and some face
  // the other way, some are degenerate (three knots in a row).
  const KnotLIst plane = KnotLIst::CreatePlane(3, 3, 1);
  LogCapture log;
  const MeshData m = PlaneMeshGenerator::GenereateMesh(plane);
  EXPECT_TRUE(log.Contains("Cycles13"));
  int up = 0, down = 0, flat = 0;
  for (size_t t = 0; t < m.TriangleCount(); ++t) {
    const float z = testing::FaceCross(m, t).z;
    (z > 0 ? up : z < 0 ? down : flat)++;
  }
  // The three counts add up to 54. A cycle of n knots gives n - 2 triangles: four cycles of 4
  // knots make 8, four of 6 make 16 and five of 8 make 30.
  EXPECT_EQ(up, 41);
  EXPECT_EQ(down, 3);
  EXPECT_EQ(flat, 10);
  EXPECT_EQ(CyclesOf(KnotLIst::CreatePlane(4, 4, 1)).size(), 213u);
}

TEST(PlaneMesh, ALatticeWithoutEdgesIsRejected) {
  try {
    // A single knot has no edges, so To2D gets a list without rows and throws. A 1 x 4 plane has
    // edges but no cycle, and is accepted.
    PlaneMeshGenerator::GenereateMesh(KnotLIst::CreatePlane(1, 1, 1));
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "The given jagged array is not rectangular.");
  }
}

TEST(To2D, CopiesRectangularRowsAndRejectsOthers) {
  const Array2D<int> a = PlaneMeshGenerator::To2D(std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}});
  ASSERT_EQ(a.Rows(), 2u);
  ASSERT_EQ(a.Cols(), 3u);
  EXPECT_EQ(a(1, 0), 4);
  EXPECT_EQ(a.At(0, 2), 3);
  EXPECT_THROW(a.At(2, 0), std::out_of_range);
  const Array2D<float> f = PlaneMeshGenerator::To2D(std::vector<std::vector<float>>{{0.5f}, {1.5f}});
  EXPECT_EQ(f(1, 0), 1.5f);
  // Rows of length zero still count as rectangular; only a list with no rows at all is refused.
  EXPECT_EQ(PlaneMeshGenerator::To2D(std::vector<std::vector<int>>{{}, {}}).Rows(), 2u);
  for (const auto& rows : {std::vector<std::vector<int>>{{1, 2}, {3}}, std::vector<std::vector<int>>{}}) {
    try {
      PlaneMeshGenerator::To2D(rows);
      // Unlike FAIL, this does not return from the test, so the second input is still tried.
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "The given jagged array is not rectangular.");
    }
  }
}

TEST(GraphCycleFinder, FindsEachCycleOnceInAnyGraph) {
  // A triangle and a square sharing the edge 1–2: three cycles, and a
  // dangling edge 4–5 that closes none.
  Array2D<int> g = PlaneMeshGenerator::To2D(
      std::vector<std::vector<int>>{{0, 1}, {1, 2}, {0, 2}, {1, 3}, {3, 4}, {4, 2}, {4, 5}});
  GraphCycleFinder finder(g);
  const Cycles cycles = finder.FindAllCycles();
  ASSERT_EQ(cycles.size(), 3u);
  for (const auto& c : cycles) EXPECT_EQ(c.front(), GraphCycleFinder::smallest(c));
  std::vector<size_t> lengths;
  for (const auto& c : cycles) lengths.push_back(c.size());
  std::sort(lengths.begin(), lengths.end());
  // The cycles are 0-1-2, 1-3-4-2 and, around both, 0-1-3-4-2. Sorting the lengths keeps this
  // check independent of the search order.
  EXPECT_EQ(lengths, (std::vector<size_t>{3, 4, 5}));
  // The finder keeps what it found, so a cycle from its own result is no longer new.
  EXPECT_FALSE(finder.isNew(cycles[0]));
  EXPECT_FALSE(finder.isNew(cycles[1]));
}

TEST(GraphCycleFinder, PathHelpers) {
  EXPECT_EQ(GraphCycleFinder::normalize({3, 1, 2}), (std::vector<int>{1, 2, 3}));
  // Normalizing rotates the smallest id to the front and keeps the cyclic order.
  EXPECT_EQ(GraphCycleFinder::normalize({5, 7, 2, 9}), (std::vector<int>{2, 9, 5, 7}));
  // Reversing gives 3, 2, 1, which is then rotated to start at 1.
  EXPECT_EQ(GraphCycleFinder::invert({1, 2, 3}), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(GraphCycleFinder::smallest({4, 8, 3, 6}), 3);
  EXPECT_TRUE(GraphCycleFinder::visited(8, {4, 8, 3}));
  EXPECT_FALSE(GraphCycleFinder::visited(5, {4, 8, 3}));
  EXPECT_TRUE(GraphCycleFinder::equals({1, 2}, {1, 2}));
  // The comparison goes position by position, so two rotations of one cycle match only after
  // normalizing.
  EXPECT_FALSE(GraphCycleFinder::equals({1, 2}, {2, 1}));
  EXPECT_FALSE(GraphCycleFinder::equals({1, 2}, {1, 2, 3}));
  EXPECT_THROW(GraphCycleFinder(Array2D<int>(2, 3)), std::invalid_argument);
}

}  // namespace
}  // namespace knotwork
