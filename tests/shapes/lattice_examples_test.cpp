// Knot numbering and neighbour order of every lattice builder, case by case:
// (lattice, knot id) → position and adjacency list. Generation, the solver
// and play address neighbours by their index in these lists, so the exact
// order matters, not just the set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lattice_checks.h"
#include "model/knot_list.h"

namespace knotwork {
namespace {

// Checks lattice builders against a table of single knots. Each KnotCase names an entry in
// Lattices(), whose build function makes a new lattice for that case, so cases share no state. The
// parameterised test first checks the whole lattice with IsFreshLattice and then compares one
// knot's position and neighbour list. The plain tests at the end cover what single knots show
// poorly: whole rings and a cube with negative spacing.
struct Lattice {
  std::function<KnotLIst()> build;
  // The expected knot count, written out rather than computed, so a builder that drops or repeats
  // knots fails before its cases are compared.
  size_t knots;
};

// Builds the table on the first call and returns the same one afterwards. The counts follow from
// the shapes: a surface cube of 3 has 27 - 1 = 26 knots, a ball of grid size 3 has 4 * 4 * 4 - 2 *
// 2 * 2 = 56, and a pyramid of 4 stacks square rings of 12, 8 and 4 under one tip, 25 in all.
const std::map<std::string, Lattice>& Lattices() {
  static const std::map<std::string, Lattice> lattices = {
      {"plane 3x2", {[] { return KnotLIst::CreatePlane(3, 2, 1); }, 6}},
      {"plane 1x1", {[] { return KnotLIst::CreatePlane(1, 1, 2.5f); }, 1}},
      {"cuboid 3x3x3", {[] { return KnotLIst::CreateCuboid(3, 3, 3, 1); }, 27}},
      {"cuboid 2x3x4", {[] { return KnotLIst::CreateCuboid(2, 3, 4, 1); }, 24}},
      {"cube 3 surface", {[] { return KnotLIst::CreateCube(3, 1, false); }, 26}},
      {"cube 3 solid", {[] { return KnotLIst::CreateCube(3, 1, true); }, 27}},
      {"cube 1 surface", {[] { return KnotLIst::CreateCube(1, 4, false); }, 1}},
      {"cube 1 solid", {[] { return KnotLIst::CreateCube(1, 4, true); }, 1}},
      {"cube 2 at distance 0", {[] { return KnotLIst::CreateCube(2, 0, false); }, 8}},
      {"torus 2 1 4 3", {[] { return KnotLIst::CreateTorus(2, 1, 4, 3, 0); }, 12}},
      {"torus 2 1 2 2", {[] { return KnotLIst::CreateTorus(2, 1, 2, 2, 0); }, 4}},
      {"prism 3 4 1", {[] { return KnotLIst::CreatePrisma(3, 4, 1); }, 12}},
      {"prism 1 3 1", {[] { return KnotLIst::CreatePrisma(1, 3, 1); }, 3}},
      {"cylinder 2 3 1 0.5", {[] { return KnotLIst::CreateCylinder(2, 3, 1, 0.5f); }, 6}},
      {"ball 2 1", {[] { return KnotLIst::CreateNormalizedBall(2, 1); }, 26}},
      {"ball 3 1", {[] { return KnotLIst::CreateNormalizedBall(3, 1); }, 56}},
      {"pyramid 1", {[] { return KnotLIst::CreatePyramid(1, 3); }, 1}},
      {"pyramid 2", {[] { return KnotLIst::CreatePyramid(2, 1); }, 5}},
      {"pyramid 3", {[] { return KnotLIst::CreatePyramid(3, 1); }, 13}},
      {"pyramid 4", {[] { return KnotLIst::CreatePyramid(4, 1); }, 25}},
      {"octahedron 1", {[] { return KnotLIst::CreateOctahedron(1, 3); }, 1}},
      {"octahedron 2", {[] { return KnotLIst::CreateOctahedron(2, 1); }, 6}},
      {"octahedron 3", {[] { return KnotLIst::CreateOctahedron(3, 1); }, 18}},
  };
  return lattices;
}

struct KnotCase {
  // Must match a key in Lattices() exactly, as the lookup throws on an unknown name.
  std::string lattice;
  int knot;
  // Left empty where only the neighbour order is checked.
  std::optional<Vector3> position;
  // The complete list in order. A neighbour that does not exist is left out, not marked, so an
  // index means different directions for different knots.
  std::vector<int> adjacency;
  float tolerance = 0;  // 0: the position is exact
};

constexpr float kTrig = 2e-6f;  // positions that go through sinf/cosf/sqrtf
// kR2 is the distance between neighbours on a ring of four with radius 1, and so the height step
// of the prism. kR3 is each coordinate of a cube corner pushed onto the unit sphere, and kH2 the
// same for an edge midpoint. They must stay above kCases, since values computed at start-up are
// set in file order.
const float kR2 = std::sqrt(2.0f), kR3 = 1 / std::sqrt(3.0f), kH2 = 1 / std::sqrt(2.0f);

// In the 3x2 plane an id is x * 2 + y. Knot 2 is x = 1, y = 0: up is 3, right is 4, left is 0 and
// nothing lies below, giving {3, 4, 0}. In the 4 by 3 torus an id is ring * 4 + place, so knot 0
// links to 1 and 4, then back to 3 and 8. With only two places and two rings, next and previous
// are the same knot, which is listed once. At distance 0 all cube knots coincide, so each links to
// the other seven.
const KnotCase kCases[] = {
    // The plane: ids along y first; order +y, +x, -x, -y.
    {"plane 3x2", 0, Vector3(-1, -0.5f, 0), {1, 2}},
    {"plane 3x2", 1, Vector3(-1, 0.5f, 0), {3, 0}},
    {"plane 3x2", 2, Vector3(0, -0.5f, 0), {3, 4, 0}},
    {"plane 3x2", 3, Vector3(0, 0.5f, 0), {5, 1, 2}},
    {"plane 3x2", 4, Vector3(1, -0.5f, 0), {5, 2}},
    {"plane 3x2", 5, Vector3(1, 0.5f, 0), {3, 4}},
    {"plane 1x1", 0, Vector3(0, 0, 0), {}},
    // The cuboid: y links only on the four side faces.
    {"cuboid 3x3x3", 13, Vector3(0, 0, 0), {14, 22, 4, 12}},
    {"cuboid 3x3x3", 4, Vector3(-1, 0, 0), {5, 7, 13, 1, 3}},
    {"cuboid 3x3x3", 0, Vector3(-1, -1, -1), {1, 3, 9}},
    {"cuboid 2x3x4", 0, Vector3(-0.5f, -1, -1.5f), {1, 4, 12}},
    {"cuboid 2x3x4", 23, Vector3(0.5f, 1, 1.5f), {11, 19, 22}},
    {"cuboid 2x3x4", 5, Vector3(-0.5f, 0, -0.5f), {6, 9, 17, 1, 4}},  // two wide: all on side faces
    // The cube: neighbours by distance; larger ids first, each ascending.
    {"cube 3 surface", 0, Vector3(-1, -1, -1), {1, 3, 9}},
    {"cube 3 surface", 4, Vector3(-1, 0, 0), {5, 7, 1, 3}},
    {"cube 3 surface", 25, Vector3(1, 1, 1), {16, 22, 24}},
    {"cube 3 surface", 12, Vector3(0, 0, -1), {14, 20, 3, 9}},
    {"cube 3 solid", 13, Vector3(0, 0, 0), {14, 16, 22, 4, 10, 12}},
    {"cube 1 surface", 0, Vector3(0, 0, 0), {}},
    {"cube 1 solid", 0, Vector3(0, 0, 0), {}},
    {"cube 2 at distance 0", 0, Vector3(0, 0, 0), {1, 2, 3, 4, 5, 6, 7}},
    {"cube 2 at distance 0", 3, Vector3(0, 0, 0), {4, 5, 6, 7, 0, 1, 2}},
    // The torus: next around, next ring, then the reversed links.
    {"torus 2 1 4 3", 0, Vector3(1, 0, 0), {1, 4, 3, 8}, kTrig},
    {"torus 2 1 4 3", 1, Vector3(2, 1, 0), {2, 5, 0, 9}, kTrig},
    {"torus 2 1 4 3", 2, Vector3(3, 0, 0), {3, 6, 1, 10}, kTrig},
    {"torus 2 1 4 3", 4, Vector3(-0.5f, 0, std::sqrt(3.0f) / 2), {5, 8, 0, 7}, kTrig},
    {"torus 2 1 4 3", 5, std::nullopt, {6, 9, 1, 4}},
    {"torus 2 1 2 2", 0, std::nullopt, {1, 2}},
    {"torus 2 1 2 2", 1, std::nullopt, {0, 3}},
    {"torus 2 1 2 2", 2, std::nullopt, {3, 0}},
    {"torus 2 1 2 2", 3, std::nullopt, {2, 1}},
    // Prism and cylinder: up, next around, down, previous around.
    {"prism 3 4 1", 0, Vector3(1, -kR2, 0), {4, 1, 3}, kTrig},
    {"prism 3 4 1", 4, Vector3(1, 0, 0), {8, 5, 0, 7}, kTrig},
    {"prism 3 4 1", 8, Vector3(1, kR2, 0), {9, 4, 11}, kTrig},
    {"prism 3 4 1", 9, Vector3(0, kR2, 1), {10, 5, 8}, kTrig},
    {"prism 1 3 1", 0, std::nullopt, {1, 2}},
    {"prism 1 3 1", 1, std::nullopt, {2, 0}},
    {"prism 1 3 1", 2, std::nullopt, {0, 1}},
    {"cylinder 2 3 1 0.5", 0, Vector3(1, 0, 0), {3, 1, 2}, kTrig},
    {"cylinder 2 3 1 0.5", 3, Vector3(1, 0.5f, 0), {4, 0, 5}, kTrig},
    {"cylinder 2 3 1 0.5", 4, Vector3(-0.5f, 0.5f, std::sqrt(3.0f) / 2), {5, 1, 3}, kTrig},
    // The ball: quads walked around each knot.
    {"ball 2 1", 0, Vector3(-kR3, -kR3, -kR3), {8, 7, 1}, kTrig},
    {"ball 2 1", 1, Vector3(0, -kH2, -kH2), {0, 9, 25, 2}, kTrig},
    {"ball 2 1", 24, Vector3(0, 1, 0), {17, 19, 23, 21}, kTrig},
    {"ball 2 1", 25, Vector3(0, -1, 0), {7, 1, 5, 3}, kTrig},
    {"ball 3 1", 13, Vector3(-0.23f, -0.23f, -0.95f), {1, 14, 12, 25}, 0.01f},
    {"ball 3 1", 52, std::nullopt, {11, 1, 54, 53}},
    // Pyramid and octahedron: inward links first, then the rest.
    {"pyramid 1", 0, Vector3(0, 0, 0), {}},
    {"pyramid 2", 0, Vector3(-0.5f, -0.5f, -0.5f), {4, 2, 1}},
    {"pyramid 2", 1, Vector3(-0.5f, -0.5f, 0.5f), {4, 3, 0}},
    {"pyramid 2", 2, Vector3(0.5f, -0.5f, -0.5f), {4, 3, 0}},
    {"pyramid 2", 3, Vector3(0.5f, -0.5f, 0.5f), {4, 1, 2}},
    {"pyramid 2", 4, Vector3(0, 0.5f, 0), {0, 1, 2, 3}},
    {"pyramid 3", 0, Vector3(-1, -1, -1), {8, 2, 6}},
    {"pyramid 3", 1, Vector3(-1, -1, 1), {9, 3, 6}},
    {"pyramid 3", 2, Vector3(0, -1, -1), {10, 8, 4, 0}},
    {"pyramid 3", 3, Vector3(0, -1, 1), {11, 9, 5, 1}},
    {"pyramid 3", 6, Vector3(-1, -1, 0), {9, 8, 1, 0}},
    {"pyramid 3", 7, Vector3(1, -1, 0), {11, 10, 5, 4}},
    {"pyramid 3", 8, Vector3(-0.5f, 0, -0.5f), {12, 0, 2, 6}},
    {"pyramid 3", 11, Vector3(0.5f, 0, 0.5f), {12, 3, 5, 7}},
    {"pyramid 3", 12, Vector3(0, 1, 0), {8, 9, 10, 11}},
    {"pyramid 4", 14, std::nullopt, {22, 20, 2, 4}},
    {"pyramid 4", 10, Vector3(-1.5f, -1.5f, 0.5f), {13, 18, 1, 8}},
    {"octahedron 1", 0, Vector3(0, 0, 0), {}},
    {"octahedron 2", 0, Vector3(-0.5f, 0, -0.5f), {4, 5, 2, 1}},
    {"octahedron 2", 3, Vector3(0.5f, 0, 0.5f), {4, 5, 1, 2}},
    {"octahedron 2", 4, Vector3(0, 1, 0), {0, 1, 2, 3}},
    {"octahedron 2", 5, Vector3(0, -1, 0), {0, 1, 2, 3}},
    {"octahedron 3", 2, Vector3(0, 0, -1), {10, 14, 8, 12, 4, 0}},
    {"octahedron 3", 6, Vector3(-1, 0, 0), {9, 13, 8, 12, 1, 0}},
    {"octahedron 3", 8, Vector3(-0.5f, 1, -0.5f), {16, 0, 2, 6}},
    {"octahedron 3", 12, Vector3(-0.5f, -1, -0.5f), {17, 0, 2, 6}},
    {"octahedron 3", 16, Vector3(0, 2, 0), {8, 9, 10, 11}},
    {"octahedron 3", 17, Vector3(0, -2, 0), {12, 13, 14, 15}},
};

class LatticeExample : public ::testing::TestWithParam<KnotCase> {};

TEST_P(LatticeExample, KnotHasItsPositionAndNeighbourOrder) {
  const KnotCase& c = GetParam();
  const Lattice& lattice = Lattices().at(c.lattice);
  const KnotLIst list = lattice.build();
  // This must stop the test on failure: it also proves that the position and connection arrays
  // have the same length, which the indexing below depends on. Self-links stay forbidden, as no
  // lattice in the table has a ring of one knot.
  ASSERT_TRUE(testing::IsFreshLattice(list, lattice.knots));
  // The cast turns a negative id into a huge number, so this one check covers both ends.
  ASSERT_LT(static_cast<size_t>(c.knot), list.knots.size());
  if (c.position) {
    const Vector3 p = list.knots[c.knot];
    if (c.tolerance == 0) {
      EXPECT_EQ(p, *c.position) << p.x << ", " << p.y << ", " << p.z;
    } else {
      EXPECT_NEAR(p.x, c.position->x, c.tolerance);
      EXPECT_NEAR(p.y, c.position->y, c.tolerance);
      EXPECT_NEAR(p.z, c.position->z, c.tolerance);
    }
  }
  // Vector equality compares length and order, so the right neighbours in another order still
  // fail.
  EXPECT_EQ(list.connections[c.knot], c.adjacency);
}

// Test names may hold only letters, digits and underscores, so "cylinder 2 3 1 0.5 knot 0" becomes
// "cylinder_2_3_1_0_5_knot_0". They must also be unique: a second case for the same lattice and
// knot would clash.
std::string CaseName(const ::testing::TestParamInfo<KnotCase>& info) {
  std::string name = info.param.lattice + " knot " + std::to_string(info.param.knot);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Builders, LatticeExample, ::testing::ValuesIn(kCases), CaseName);

// Positions of whole rings, where the examples give them in id order.
TEST(LatticePositions, PyramidBaseRingRunsFrontBackThenLeftRight) {
  const KnotLIst p = KnotLIst::CreatePyramid(3, 1);
  // The y member holds z here. Ids 0 to 5 take z = -1 and z = 1 in turn for each x, and 6 and 7
  // fill the two remaining places at z = 0.
  const std::vector<Vector2> xz = {{-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {-1, 0}, {1, 0}};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(p.knots[k], Vector3(xz[k].x, -1, xz[k].y)) << k;
}

TEST(LatticePositions, RingsSitAtTheirHeights) {
  const KnotLIst prism = KnotLIst::CreatePrisma(3, 4, 1);
  const KnotLIst cylinder = KnotLIst::CreateCylinder(2, 3, 1, 0.5f);
  // Integer division gives the ring number. The prism is centred, so its rings 0, 1 and 2 lie at
  // -kR2, 0 and kR2, while the cylinder starts at height 0 and its second ring is at 0.5.
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(prism.knots[k].y, (k / 4 - 1) * kR2, kTrig) << k;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(cylinder.knots[k].y, (k / 3) * 0.5f) << k;
}

// Cube links are chosen by distance, and a distance is never negative, so no pair can match a
// spacing of -1. IsFreshLattice accepts empty neighbour lists, so the missing links need a check
// of their own.
TEST(LatticePositions, CubeWithNegativeSpacingIsMirroredAndUnlinked) {
  const KnotLIst positive = KnotLIst::CreateCube(3, 1, false);
  const KnotLIst negative = KnotLIst::CreateCube(3, -1, false);
  ASSERT_TRUE(testing::IsFreshLattice(negative, 26));
  for (size_t k = 0; k < 26; ++k) {
    EXPECT_EQ(negative.knots[k], -positive.knots[k]) << k;
    EXPECT_TRUE(negative.connections[k].empty()) << k;
  }
}

}  // namespace
}  // namespace knotwork
