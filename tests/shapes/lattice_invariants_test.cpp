// Properties every lattice keeps over a sweep of sizes: a fresh, symmetric
// graph with the promised number of knots and links, every link of the
// length the shape gives it, and adjacency lists in the promised order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lattice_checks.h"
#include "model/knot_list.h"

namespace knotwork {
namespace {

using testing::EdgeCount;
using testing::IsFreshLattice;

// Which axis step leads from a to b: index into {+z, +y, +x, -x, -y, -z}, or
// -1 when b is not one lattice step of `d` away along an axis.
int AxisStep(Vector3 a, Vector3 b, float d) {
  const Vector3 s = (b - a) / d;
  const Vector3 steps[6] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  for (int i = 0; i < 6; ++i)
    if (glm::length(s - steps[i]) < 1e-4f) return i;
  return -1;
}

// Every neighbour one axis step away, listed in the order of `rank` (a
// permutation of the six steps).
::testing::AssertionResult AxisOrdered(const KnotLIst& l, float d, const std::vector<int>& rank) {
  for (size_t k = 0; k < l.knots.size(); ++k) {
    int last = -1;
    for (int m : l.connections[k]) {
      const int step = AxisStep(l.knots[k], l.knots[m], d);
      if (step < 0) return ::testing::AssertionFailure() << "knot " << k << " → " << m << " is not an axis step";
      const int r = static_cast<int>(std::find(rank.begin(), rank.end(), step) - rank.begin());
      if (r <= last) return ::testing::AssertionFailure() << "knot " << k << ": neighbour " << m << " out of order";
      last = r;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(PlaneLattice, SweepKeepsCountsStepsAndOrder) {
  for (int w = 1; w <= 6; ++w)
    for (int h = 1; h <= 6; ++h) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      const KnotLIst l = KnotLIst::CreatePlane(w, h, 0.7f);
      ASSERT_TRUE(IsFreshLattice(l, w * h));
      EXPECT_EQ(EdgeCount(l), static_cast<size_t>((w - 1) * h + w * (h - 1)));
      // +y, +x, -x, -y
      EXPECT_TRUE(AxisOrdered(l, 0.7f, {1, 2, 3, 4}));
      for (const Vector3& p : l.knots) EXPECT_EQ(p.z, 0.0f);
      // Centred: the first and last knot mirror each other.
      EXPECT_EQ(l.knots.front(), -l.knots.back());
    }
}

TEST(CuboidLattice, VerticalLinksOnlyOnTheSideFaces) {
  for (int x = 1; x <= 5; ++x)
    for (int y = 1; y <= 4; ++y)
      for (int z = 1; z <= 5; ++z) {
        SCOPED_TRACE(std::to_string(x) + "x" + std::to_string(y) + "x" + std::to_string(z));
        const KnotLIst l = KnotLIst::CreateCuboid(x, y, z, 1.3f);
        ASSERT_TRUE(IsFreshLattice(l, x * y * z));
        EXPECT_TRUE(AxisOrdered(l, 1.3f, {0, 1, 2, 3, 4, 5}));
        // Horizontal links everywhere, vertical ones on the rim of each layer.
        const int rim = (x <= 2 || z <= 2) ? x * z : 2 * x + 2 * (z - 2);
        const size_t expected = static_cast<size_t>(y * ((x - 1) * z + x * (z - 1)) + (y - 1) * rim);
        EXPECT_EQ(EdgeCount(l), expected);
        EXPECT_EQ(l.knots.front(), -l.knots.back());
      }
}

TEST(CubeLattice, SurfaceAndSolidSweep) {
  for (int size = 1; size <= 6; ++size)
    for (bool inside : {false, true}) {
      SCOPED_TRACE("size " + std::to_string(size) + (inside ? " solid" : " surface"));
      const KnotLIst l = KnotLIst::CreateCube(size, 0.5f, inside);
      const int inner = size >= 2 ? (size - 2) * (size - 2) * (size - 2) : 0;
      const int n = inside ? size * size * size : size * size * size - inner;
      ASSERT_TRUE(IsFreshLattice(l, n));
      EXPECT_TRUE(AxisOrdered(l, 0.5f, {0, 1, 2, 3, 4, 5}));
      for (size_t k = 0; k < l.knots.size(); ++k) {
        // Larger ids first, each group ascending.
        const auto& c = l.connections[k];
        auto split = std::partition_point(c.begin(), c.end(), [&](int m) { return m > static_cast<int>(k); });
        EXPECT_TRUE(std::is_sorted(c.begin(), split)) << k;
        EXPECT_TRUE(std::is_sorted(split, c.end())) << k;
      }
      // The corner ids the box mesh reads.
      const float a = (size - 1) * 0.5f * 0.5f;
      const int L = size;
      const std::vector<std::pair<int, Vector3>> corners = {
          {0, {-a, -a, -a}},          {L - 1, {-a, -a, a}},      {L * (L - 1), {-a, a, -a}},
          {L * L - 1, {-a, a, a}},    {n - L * L, {a, -a, -a}},  {n - 1 - L * (L - 1), {a, -a, a}},
          {n - L, {a, a, -a}},        {n - 1, {a, a, a}}};
      for (auto [id, p] : corners) EXPECT_EQ(l.knots.at(id), p) << id;
    }
}

TEST(CubeLattice, DistanceTestMatchesComparingLengths) {
  // The neighbour search compares squared lengths against a precomputed
  // bound; it must link exactly the pairs whose length is at most 1.1·d.
  for (float d : {1.0f, 0.1f, 0.3f, 7.77f, 0.0f, -0.0f, -1.0f, 1e-20f, 3e18f, 1e-40f, INFINITY, NAN}) {
    SCOPED_TRACE(d);
    const KnotLIst l = KnotLIst::CreateCube(3, d, true);
    ASSERT_TRUE(IsFreshLattice(l, 27));
    std::vector<std::vector<int>> brute(27);
    for (int p = 0; p < 27; ++p)
      for (int q = p + 1; q < 27; ++q) {
        const Vector3 v = l.knots[p] - l.knots[q];
        if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) <= 1.1f * d) brute[p].push_back(q);
      }
    KnotLIst expected;
    expected.connections = brute;
    expected.AddReversedConnectionsMissing();
    EXPECT_EQ(l.connections, expected.connections);
  }
}

TEST(TorusLattice, SweepKeepsRingOrder) {
  for (int P = 1; P <= 6; ++P)
    for (int B = 1; B <= 6; ++B) {
      SCOPED_TRACE(std::to_string(P) + " per circle, " + std::to_string(B) + " circles");
      const KnotLIst l = KnotLIst::CreateTorus(3, 1, P, B, 0.25f);
      ASSERT_TRUE(IsFreshLattice(l, P * B, P == 1 || B == 1));
      if (P < 3 || B < 3) continue;
      EXPECT_EQ(EdgeCount(l), static_cast<size_t>(2 * P * B));
      for (int i = 0; i < B; ++i)
        for (int j = 0; j < P; ++j) {
          const int nextAround = i * P + (j + 1) % P, prevAround = i * P + (j + P - 1) % P;
          const int nextRing = ((i + 1) % B) * P + j, prevRing = ((i + B - 1) % B) * P + j;
          const std::vector<int> expected = i == 0 ? std::vector<int>{nextAround, nextRing, prevAround, prevRing}
                                                   : std::vector<int>{nextAround, nextRing, prevRing, prevAround};
          EXPECT_EQ(l.connections[i * P + j], expected) << i << ", " << j;
        }
      // Every knot lies on its small circle.
      for (int i = 0; i < B; ++i) {
        const float beta = 6.2831855f / B * i;
        const Vector3 centre(3 * std::cos(beta), 0, 3 * std::sin(beta));
        for (int j = 0; j < P; ++j) EXPECT_NEAR(glm::length(l.knots[i * P + j] - centre), 1.0f, 1e-5f);
      }
    }
}

// Prism and cylinder share their ids and links: up, next around, down,
// previous around.
void ExpectStackedRings(const KnotLIst& l, int heigth, int C) {
  ASSERT_TRUE(IsFreshLattice(l, heigth * C, C == 1));
  if (C < 3) return;
  for (int i = 0; i < heigth; ++i)
    for (int j = 0; j < C; ++j) {
      std::vector<int> expected;
      if (i < heigth - 1) expected.push_back((i + 1) * C + j);
      expected.push_back(i * C + (j + 1) % C);
      // The reversal appends the knots that list this one in ascending id
      // order: down, then previous around.
      std::vector<int> back;
      if (i > 0) back.push_back((i - 1) * C + j);
      back.push_back(i * C + (j + C - 1) % C);
      std::sort(back.begin(), back.end());
      expected.insert(expected.end(), back.begin(), back.end());
      EXPECT_EQ(l.connections[i * C + j], expected) << i << ", " << j;
    }
}

TEST(PrismLattice, EveryLinkIsOneSideLong) {
  for (int heigth = 1; heigth <= 5; ++heigth)
    for (int C = 1; C <= 8; ++C) {
      SCOPED_TRACE(std::to_string(heigth) + " rings of " + std::to_string(C));
      const KnotLIst l = KnotLIst::CreatePrisma(heigth, C, 1.5f);
      ExpectStackedRings(l, heigth, C);
      if (C < 2) continue;
      const float side = glm::length(l.knots[1] - l.knots[0]);
      for (size_t k = 0; k < l.knots.size(); ++k)
        for (int m : l.connections[k]) EXPECT_NEAR(glm::length(l.knots[m] - l.knots[k]), side, 1e-5f);
      // Centred vertically.
      EXPECT_NEAR(l.knots.front().y, -l.knots.back().y, 1e-6f);
    }
}

TEST(CylinderLattice, RingsStartAtHeightZero) {
  for (int heigth = 1; heigth <= 4; ++heigth)
    for (int C = 1; C <= 7; ++C) {
      SCOPED_TRACE(std::to_string(heigth) + " rings of " + std::to_string(C));
      const KnotLIst l = KnotLIst::CreateCylinder(heigth, C, 2, 0.75f);
      ExpectStackedRings(l, heigth, C);
      for (size_t k = 0; k < l.knots.size(); ++k) {
        EXPECT_EQ(l.knots[k].y, static_cast<float>(k / C) * 0.75f);
        EXPECT_NEAR(std::hypot(l.knots[k].x, l.knots[k].z), 2.0f, 1e-5f);
      }
    }
}

TEST(BallLattice, KnotsOnTheSphereWithThreeOrFourNeighbours) {
  for (int g = 2; g <= 9; ++g) {
    SCOPED_TRACE("grid " + std::to_string(g));
    const KnotLIst l = KnotLIst::CreateNormalizedBall(g, 2.5f);
    ASSERT_TRUE(IsFreshLattice(l, 6 * g * g + 2));
    int corners = 0;
    for (size_t k = 0; k < l.knots.size(); ++k) {
      EXPECT_NEAR(glm::length(l.knots[k]), 2.5f, 2e-6f * 2.5f * 4) << k;
      const size_t degree = l.connections[k].size();
      EXPECT_TRUE(degree == 3 || degree == 4) << k;
      corners += degree == 3;
    }
    EXPECT_EQ(corners, 8);
    EXPECT_EQ(EdgeCount(l), static_cast<size_t>(12 * g * g));  // two per cell, 6g² cells
  }
}

TEST(BallLattice, QuadWalkAlreadyGivesSymmetricLists) {
  // Each grid edge is walked once from each side, so the reversal step
  // finds nothing to add.
  for (int g = 2; g <= 7; ++g) {
    const std::vector<Vector3> knots = KnotLIst::CreateVertices(g, 1);
    ASSERT_EQ(knots.size(), static_cast<size_t>(6 * g * g + 2));
    std::vector<std::vector<int>> connections(knots.size());
    KnotLIst::CreateTriangles(g, knots, connections);
    KnotLIst walked;
    walked.connections = connections;
    walked.AddReversedConnectionsMissing();
    EXPECT_EQ(walked.connections, connections) << g;
  }
}

TEST(BallLattice, SetQuadAddsFourDirectedEdges) {
  std::vector<std::vector<int>> c(5);
  KnotLIst::SetQuad(c, 1, 2, 3, 4);
  EXPECT_EQ(c, (std::vector<std::vector<int>>{{}, {3}, {1}, {4}, {2}}));
  EXPECT_THROW(KnotLIst::SetQuad(c, 1, 2, 3, 5), std::out_of_range);
  EXPECT_EQ(c[1], std::vector<int>{3}) << "a failing quad adds nothing";
}

TEST(BallLattice, VerticesRunAroundRingsThenCaps) {
  const int g = 3;
  const std::vector<Vector3> v = KnotLIst::CreateVertices(g, 1);
  // Ring 0 starts at the corner (0, 0, 0) and runs +x first; the caps follow
  // the g+1 rings, top cap first (on an even grid their centres sit on the
  // y axis).
  EXPECT_LT(v[0].x, 0);
  EXPECT_LT(v[0].z, 0);
  EXPECT_GT(v[1].x, v[0].x);
  EXPECT_GT(v[g + 1].x, 0);  // (g, 0, 1): the second side runs +z
  EXPECT_GT(v[g + 1].z, v[g].z);
  const std::vector<Vector3> even = KnotLIst::CreateVertices(4, 1);
  const int T = 16 * 5;
  EXPECT_NEAR(glm::length(even[T + 4] - Vector3(0, 1, 0)), 0, 1e-6f);       // top cap centre (2, 4, 2)
  EXPECT_NEAR(glm::length(even[T + 9 + 4] - Vector3(0, -1, 0)), 0, 1e-6f);   // bottom cap centre
}

TEST(PyramidLattice, SweepLinksHalfAStepInward) {
  for (int h = 1; h <= 7; ++h) {
    SCOPED_TRACE("heigth " + std::to_string(h));
    const KnotLIst l = KnotLIst::CreatePyramid(h, 2);
    ASSERT_TRUE(IsFreshLattice(l, 2 * h * (h - 1) + 1));
    const float base = l.knots.front().y;
    for (size_t k = 0; k < l.knots.size(); ++k) {
      const auto& c = l.connections[k];
      for (size_t e = 0; e < c.size(); ++e) {
        const Vector3 step = l.knots[c[e]] - l.knots[k];
        const float length = glm::length(step);
        if (step.y == 0) {
          // Links along a ring exist only on the base, one step long.
          EXPECT_EQ(l.knots[k].y, base) << k;
          EXPECT_NEAR(length, 2, 1e-5f);
        } else {
          EXPECT_NEAR(length, std::sqrt(1.5f) * 2, 1e-5f) << k << " → " << c[e];
        }
        // Upward links come first.
        if (e > 0 && step.y > 0) {
          EXPECT_GT(l.knots[c[e - 1]].y, l.knots[k].y) << k;
        }
      }
    }
    EXPECT_EQ(l.knots.back(), Vector3(0, (h - 1) * 0.5f * 2, 0));  // the apex
  }
}

TEST(OctahedronLattice, SweepIsMirrorSymmetric) {
  for (int h = 1; h <= 6; ++h) {
    SCOPED_TRACE("heigth " + std::to_string(h));
    const KnotLIst l = KnotLIst::CreateOctahedron(h, 1.5f);
    const int n = h == 1 ? 1 : 4 * (h - 1) * (h - 1) + 2;
    ASSERT_TRUE(IsFreshLattice(l, n));
    if (h == 1) continue;
    const int middle = 4 * (h - 1);
    // Upper and lower rings alternate and mirror each other through y = 0,
    // and so do their links.
    int id = middle;
    for (int i = 1; i < h; ++i) {
      const int size = h - 1 - i == 0 ? 1 : 4 * (h - 1 - i);
      for (int k = 0; k < size; ++k) {
        const Vector3 up = l.knots[id + k], down = l.knots[id + size + k];
        EXPECT_EQ(up, Vector3(down.x, -down.y, down.z));
        EXPECT_EQ(up.y, i * 1.5f);
        ASSERT_EQ(l.connections[id + k].size(), l.connections[id + size + k].size());
      }
      id += 2 * size;
    }
    EXPECT_EQ(id, n);
    for (size_t k = 0; k < l.knots.size(); ++k)
      for (int m : l.connections[k]) {
        const float length = glm::length(l.knots[m] - l.knots[k]);
        const bool alongMiddle = l.knots[m].y == 0 && l.knots[k].y == 0;
        EXPECT_NEAR(length, alongMiddle ? 1.5f : std::sqrt(1.5f) * 1.5f, 1e-5f);
      }
  }
}

}  // namespace
}  // namespace knotwork
