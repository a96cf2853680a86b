// Knot positions are stored in level files and compared bit for bit, so each
// builder must round exactly as its formula is written (sinf/cosf at run
// time, the given order of operations). These cases use spacings and radii
// that do not divide evenly, where an algebraically equal rewrite of a
// formula rounds differently.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>

#include "model/knot_list.h"

namespace knotwork {
namespace {

::testing::AssertionResult SameBits(const KnotLIst& l, const std::function<Vector3(int)>& expected) {
  for (size_t k = 0; k < l.knots.size(); ++k) {
    const Vector3 e = expected(static_cast<int>(k)), a = l.knots[k];
    // Comparing bits is stricter than ==: it tells -0.0 from 0.0, and it lets a NaN match a NaN
    // with the same bits.
    for (int c = 0; c < 3; ++c)
      if (std::bit_cast<uint32_t>(a[c]) != std::bit_cast<uint32_t>(e[c]))
        return ::testing::AssertionFailure() << "knot " << k << " coordinate " << c << ": " << a[c] << " vs " << e[c];
  }
  return ::testing::AssertionSuccess();
}

TEST(LatticeRounding, PlaneAndCuboid) {
  const float d = 0.1f;
  const int w = 7, h = 4;
  // Ids run up a column before moving along x, so id = i · h + j. With h = 4, id 9 is i = 2, j =
  // 1, which puts it at about (-0.1, -0.05, 0).
  EXPECT_TRUE(SameBits(KnotLIst::CreatePlane(w, h, d), [&](int id) {
    const int i = id / h, j = id % h;
    return Vector3(((w - 1) * (-0.5f)) * d + i * d, ((h - 1) * (-0.5f)) * d + j * d, 0);
  }));
  const int x = 5, y = 3, z = 6;
  // Here z runs fastest, then y, then x. With y = 3 and z = 6, id 40 splits into i = 40 / 18 = 2,
  // j = 6 % 3 = 0 and k = 4.
  EXPECT_TRUE(SameBits(KnotLIst::CreateCuboid(x, y, z, 0.3f), [&](int id) {
    const int i = id / (y * z), j = id / z % y, k = id % z;
    return Vector3(((1 - x) * 0.5f) * 0.3f + i * 0.3f, ((1 - y) * 0.5f) * 0.3f + j * 0.3f,
                   ((1 - z) * 0.5f) * 0.3f + k * 0.3f);
  }));
}

TEST(LatticeRounding, CubeSolid) {
  const int s = 6;
  const float d = 0.7f, a = (s - 1) * 0.5f * d;
  // The id is read as three digits in base s: for s = 6, id 100 gives 2, 4, 4. This holds only for
  // the solid cube, since the surface cube leaves out inner points and its ids close up.
  EXPECT_TRUE(SameBits(KnotLIst::CreateCube(s, d, true), [&](int id) {
    return Vector3((id / (s * s)) * d - a, (id / s % s) * d - a, (id % s) * d - a);
  }));
}

TEST(LatticeRounding, Torus) {
  const float R = 2.3f, r = 0.7f, off = 0.3f;
  const int P = 7, B = 9;
  // The angle alpha runs around the small circle and beta around the y axis. Because the cosine
  // term is subtracted from R, alpha = 0 lies on the inner side, 2.3 - 0.7 = 1.6 from the axis.
  // The offset turns only alpha.
  EXPECT_TRUE(SameBits(KnotLIst::CreateTorus(R, r, P, B, off), [&](int id) {
    const int i = id / P, j = id % P;
    const float alpha = (6.2831855f / P) * j + off, beta = (6.2831855f / B) * i;
    const float rr = R - cosf(alpha) * r;
    return Vector3(rr * cosf(beta), sinf(alpha) * r, sinf(beta) * rr);
  }));
}

TEST(LatticeRounding, PrismAndCylinder) {
  const int h = 5, C = 7;
  const float radius = 1.3f, theta = 6.2831855f / C;
  // The vertical step of the prism is the chord between the first two knots of a ring, about 1.128
  // here. It is taken from the rounded coordinates, as 2 · radius · sin(theta / 2) is equal on
  // paper but may differ in the last bits.
  const Vector3 edge(cosf(0) * radius - cosf(theta) * radius, 0, sinf(0) * radius - sinf(theta) * radius);
  const float side = sqrtf(edge.x * edge.x + edge.y * edge.y + edge.z * edge.z);
  // Subtracting half the height centres the rings, so with h = 5 the ring i = 2 lies at y = 0.
  EXPECT_TRUE(SameBits(KnotLIst::CreatePrisma(h, C, radius), [&](int id) {
    const int i = id / C, j = id % C;
    return Vector3(cosf(theta * j) * radius, side * i - ((h - 1) * 0.5f) * side, sinf(theta * j) * radius);
  }));
  // Unlike the prism, the cylinder is given its ring spacing and starts at y = 0 without centring.
  EXPECT_TRUE(SameBits(KnotLIst::CreateCylinder(h, C, radius, 0.35f), [&](int id) {
    const int i = id / C, j = id % C;
    const float angle = (6.2831855f / C) * j;
    return Vector3(cosf(angle) * radius, i * 0.35f, sinf(angle) * radius);
  }));
}

TEST(LatticeRounding, Ball) {
  const int g = 5;
  const float radius = 1.7f;
  const KnotLIst l = KnotLIst::CreateNormalizedBall(g, radius);
  // Lattice point of every id, from the ring and cap numbering.
  auto point = [&](int id) -> Vector3 {
    // For g = 5 there are 6 rings of 20 knots, so T = 120. Two caps of 4 · 4 knots follow, which
    // makes 152 = 6 · 5² + 2.
    const int ring = 4 * g, T = ring * (g + 1);
    if (id < T) {
      // The position p walks the four sides of the square in turn. Id 33 is y = 1, p = 13, on the
      // third side, at (2, 1, 5).
      const int y = id / ring, p = id % ring;
      if (p <= g) return Vector3(p, y, 0);
      if (p <= 2 * g) return Vector3(g, y, p - g);
      if (p <= 3 * g) return Vector3(3 * g - p, y, g);
      return Vector3(0, y, 4 * g - p);
    }
    // Caps hold only the inner points, as their rims belong to the first and last ring. Id 140 is
    // 20 past T, so it is in the bottom cap with c = 4, at (1, 0, 2).
    const int c = (id - T) % ((g - 1) * (g - 1));
    return Vector3(c % (g - 1) + 1, id - T < (g - 1) * (g - 1) ? g : 0, c / (g - 1) + 1);
  };
  EXPECT_TRUE(SameBits(l, [&](int id) {
    const Vector3 q = point(id);
    // Maps 0..g onto -1..1. Dividing before subtracting is part of the rounding being pinned.
    const float X = (q.x + q.x) / g - 1, Y = (q.y + q.y) / g - 1, Z = (q.z + q.z) / g - 1;
    // With at least one coordinate at ±1, the result has length 1. The corner (1, 1, 1) gets
    // sqrt(1/3) in each coordinate.
    const Vector3 s(X * sqrtf(1 - Y * Y / 2 - Z * Z / 2 + Y * Y * Z * Z / 3),
                    Y * sqrtf(1 - X * X / 2 - Z * Z / 2 + X * X * Z * Z / 3),
                    Z * sqrtf(1 - X * X / 2 - Y * Y / 2 + X * X * Y * Y / 3));
    return s * radius;
  }));
}

TEST(LatticeRounding, PyramidRings) {
  const int h = 6;
  const float d = 0.3f;
  const KnotLIst l = KnotLIst::CreatePyramid(h, d);
  int id = 0;
  for (int a = 0; a < h; ++a) {
    // Steps along one side of ring a. It falls to 0 at the apex, where 4 · g would give no knot,
    // hence the special case of one: 20 + 16 + 12 + 8 + 4 + 1 = 61 for h = 6.
    const int g = h - 1 - a;
    const float y = a * d - ((h - 1) * 0.5f) * d;
    for (int k = 0; k < (g == 0 ? 1 : 4 * g); ++k, ++id) {
      EXPECT_EQ(std::bit_cast<uint32_t>(l.knots[id].y), std::bit_cast<uint32_t>(y)) << id;
      // Only lattice x of the form l·d - (g·0.5)·d occur on this ring.
      bool found = false;
      // On the base ring g = 5 gives six candidates from about -0.75 to 0.75. Searching them keeps
      // the check independent of the order in which ids go round the ring.
      for (int ll = 0; ll <= g; ++ll)
        found |= std::bit_cast<uint32_t>(l.knots[id].x) == std::bit_cast<uint32_t>(ll * d - (g * 0.5f) * d);
      EXPECT_TRUE(found) << id;
    }
  }
}

}  // namespace
}  // namespace knotwork
