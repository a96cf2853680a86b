// Prism, pyramid, octahedron and torus meshes: their layouts, that they are
// closed and face outward, and that their corners sit exactly on knots of
// the lattices they are made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/log.h"
#include "mesh_checks.h"
#include "model/knot_list.h"
#include "shapes/octahedon_mesh_creator.h"
#include "shapes/prisma_mesh_creator.h"
#include "shapes/pyramid_mesh_creator.h"
#include "shapes/torus_mesh_creator.h"

namespace knotwork {
namespace {

using testing::AwayFromCentre;
using testing::FacesOutward;
using testing::IsClosed;

// Compares each component with an absolute tolerance, for expected corners that involve roots or
// sines and may differ in the last bits.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 2e-6f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Every mesh vertex is, bit for bit, a knot of the lattice.
::testing::AssertionResult OnLattice(const MeshData& m, const KnotLIst& l) {
  // The search uses exact equality, so a creator that works out a corner by different arithmetic
  // than the lattice can fail here through rounding alone.
  for (size_t i = 0; i < m.VertexCount(); ++i)
    if (std::find(l.knots.begin(), l.knots.end(), m.Vertices()[i]) == l.knots.end())
      return ::testing::AssertionFailure() << "vertex " << i << " is not a knot";
  return ::testing::AssertionSuccess();
}

TEST(PrismMesh, ThreeRingsOfFour) {
  const MeshData m = PrismaMeshCreator::CreateMesh(4, KnotLIst::CreatePrisma(3, 4, 1));
  // Each of the four sides has four vertices of its own and each cap four more, 16 + 8, because
  // vertices at the same corner need different normals for each face.
  ASSERT_EQ(m.VertexCount(), 24u);
  // Ring neighbours such as (1, 0) and (0, 1) are the root of 2 apart, and the rings are spaced by
  // the same distance, so the outer two lie at plus and minus that height.
  const float r2 = std::sqrt(2.0f);
  ExpectNear(m.Vertices()[0], {1, -r2, 0});
  ExpectNear(m.Vertices()[1], {1, r2, 0});
  ExpectNear(m.Vertices()[2], {0, -r2, 1});
  ExpectNear(m.Vertices()[3], {0, r2, 1});
  ASSERT_EQ(m.TriangleCount(), 12u);
  const auto& t = m.Triangles();
  EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 6), (std::vector<int>{0, 3, 2, 0, 1, 3}));
  // The sides take the first 24 indices, six each. Both caps are fans from their first vertex, but
  // the top one swaps the last two indices of each triangle so that it faces up while the bottom
  // faces down.
  EXPECT_EQ(std::vector<int>(t.begin() + 24, t.end()), (std::vector<int>{16, 17, 18, 16, 18, 19, 20, 22, 21, 20, 23, 22}));
  ASSERT_TRUE(m.HasNormals());
  for (int k = 16; k < 20; ++k) ExpectNear(m.Normals()[k], {0, -1, 0});
  for (int k = 20; k < 24; ++k) ExpectNear(m.Normals()[k], {0, 1, 0});
  EXPECT_FALSE(m.HasUv());
}

TEST(PrismMesh, TwoKnotRingsHaveNoCaps) {
  const MeshData m = PrismaMeshCreator::CreateMesh(2, KnotLIst::CreatePrisma(2, 2, 1));
  // Two sides of two triangles each; a fan over two knots has none.
  EXPECT_EQ(m.TriangleCount(), 4u);
}

TEST(PrismMesh, RejectsRingSizesThatDoNotFit) {
  EXPECT_THROW(PrismaMeshCreator::CreateMesh(1, KnotLIst::CreatePrisma(3, 1, 1)), std::out_of_range);
  EXPECT_THROW(PrismaMeshCreator::CreateMesh(0, KnotLIst::CreatePrisma(3, 4, 1)), std::out_of_range);
  // Four knots cannot fill even one ring of five, which is a range error. In the next case twelve
  // knots are enough for a ring but do not divide into fives, which is an invalid argument.
  EXPECT_THROW(PrismaMeshCreator::CreateMesh(5, KnotLIst::CreatePrisma(1, 4, 1)), std::out_of_range);
  EXPECT_THROW(PrismaMeshCreator::CreateMesh(5, KnotLIst::CreatePrisma(3, 4, 1)), std::invalid_argument);
}

TEST(PyramidMesh, HeightThree) {
  LogCapture log;
  const MeshData m = PyramidMeshCreator::CreateMesh(3, 1);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"3", "(0, 1, 0)"}));
  // The four base corners come first, then three vertices for each side with the apex last.
  // Corners are repeated so that each side can carry its own normal.
  const std::vector<Vector3> expected = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1},
                                         {0, 1, 0},    {1, -1, -1}, {1, -1, 1},  {0, 1, 0},   {1, -1, 1},   {-1, -1, 1},
                                         {0, 1, 0},    {-1, -1, 1}, {-1, -1, -1}, {0, 1, 0}};
  EXPECT_EQ(m.Vertices(), expected);
  // The sides list their vertices backwards, 6, 5, 4, which turns them outward; the base runs
  // forwards and faces down.
  EXPECT_EQ(m.Triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13}));
  // Normals are expected unnormalized: (0, 1, -2) points along the cross product of its face but
  // is not of length 1.
  const Vector3 normals[5] = {{0, -1, 0}, {0, 1, -2}, {2, 1, 0}, {0, 1, 2}, {-2, 1, 0}};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m.Normals()[k], normals[k < 4 ? 0 : 1 + (k - 4) / 3]) << k;
}

TEST(OctahedronMesh, HeightThree) {
  const MeshData m = OctahedonMeshCreator::CreateMesh(3, 1);
  ASSERT_EQ(m.VertexCount(), 24u);
  EXPECT_EQ(m.Vertices()[0], Vector3(-1, 0, -1));
  EXPECT_EQ(m.Vertices()[4], Vector3(1, 0, 1));
  EXPECT_EQ(m.Vertices()[2], Vector3(0, 2, 0));
  EXPECT_EQ(m.Vertices()[14], Vector3(0, -2, 0));
  // The upper four faces run backwards and the lower four forwards, since mirroring a face through
  // the equator reverses its winding.
  EXPECT_EQ(m.Triangles(),
            (std::vector<int>{2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
  EXPECT_EQ(m.Normals()[0], Vector3(0, 1, -2));
  EXPECT_EQ(m.Normals()[23], Vector3(-2, -1, 0));
}

TEST(TorusMesh, FourByThree) {
  const MeshData m = TorusMeshCreator::GenerateMesh(2, 1, 4, 3, 0);
  // There are 4 x 3 quads with four vertices each. The first quad joins the inner and top points
  // of one small circle, (1, 0, 0) and (2, 1, 0), to the same points a third of a turn on.
  ASSERT_EQ(m.VertexCount(), 48u);
  ExpectNear(m.Vertices()[0], {1, 0, 0});
  ExpectNear(m.Vertices()[1], {2, 1, 0});
  ExpectNear(m.Vertices()[2], {-0.5f, 0, std::sqrt(3.0f) / 2});
  ExpectNear(m.Vertices()[3], {-1, 1, std::sqrt(3.0f)});
  const auto& t = m.Triangles();
  ASSERT_EQ(t.size(), 72u);
  EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 6), (std::vector<int>{2, 1, 0, 3, 1, 2}));
  EXPECT_TRUE(m.HasNormals());
}

TEST(SolidMeshes, ClosedAndFacingOutwardOverASweep) {
  for (int h = 2; h <= 4; ++h)
    for (int C = 3; C <= 8; ++C) {
      SCOPED_TRACE("prism " + std::to_string(h) + " x " + std::to_string(C));
      for (const KnotLIst& l : {KnotLIst::CreatePrisma(h, C, 1.3f), KnotLIst::CreateCylinder(h, C, 0.8f, 0.4f)}) {
        const MeshData m = PrismaMeshCreator::CreateMesh(C, l);
        // The sides give 2C triangles and the two caps C - 2 each, so 4C - 4 whatever the height;
        // for C = 4 that is 12.
        EXPECT_EQ(m.TriangleCount(), static_cast<size_t>(4 * C - 4));
        EXPECT_TRUE(IsClosed(m));
        EXPECT_TRUE(FacesOutward(m, AwayFromCentre(m)));
        EXPECT_TRUE(OnLattice(m, l));
      }
    }
  // Takes up the messages the pyramid creator logs on each call; none are checked here.
  LogCapture quiet;
  for (int h = 2; h <= 6; ++h)
    for (float d : {1.0f, 0.35f}) {
      SCOPED_TRACE("pyramid/octahedron " + std::to_string(h));
      const MeshData pyramid = PyramidMeshCreator::CreateMesh(h, d);
      EXPECT_TRUE(IsClosed(pyramid));
      EXPECT_TRUE(FacesOutward(pyramid, AwayFromCentre(pyramid)));
      EXPECT_TRUE(OnLattice(pyramid, KnotLIst::CreatePyramid(h, d)));
      const MeshData octahedron = OctahedonMeshCreator::CreateMesh(h, d);
      EXPECT_TRUE(IsClosed(octahedron));
      EXPECT_TRUE(FacesOutward(octahedron, AwayFromCentre(octahedron)));
      EXPECT_TRUE(OnLattice(octahedron, KnotLIst::CreateOctahedron(h, d)));
    }
  for (int P = 3; P <= 7; ++P)
    for (int B = 3; B <= 7; ++B)
      for (float offset : {0.0f, 0.4f}) {
        SCOPED_TRACE("torus " + std::to_string(P) + " x " + std::to_string(B));
        const float R = 3, r = 1.2f;
        const MeshData m = TorusMeshCreator::GenerateMesh(R, r, P, B, offset);
        // This also covers the two seams, where the last circle meets the first and where each
        // circle meets its own start.
        EXPECT_TRUE(IsClosed(m));
        // Away from the tube's centre line, which for a mesh of flat quads
        // is the polygon through the small circles' centres: quad q spans
        // circles q / P and the next one.
        EXPECT_TRUE(FacesOutward(m, [&](size_t t, Vector3 c) {
          // Two triangles make a quad and P quads make a band: with P = 4, triangle 17 is in quad
          // 8, so in band 2.
          const int i = static_cast<int>(t / 2) / P;
          auto centre = [&](int ring) {
            // The remainder wraps the last band's far circle back to angle 0.
            const float beta = 6.2831855f / B * (ring % B);
            return Vector3(R * std::cos(beta), 0, R * std::sin(beta));
          };
          // The chord's midpoint matters most for small B: with B = 3 it lies 1.5 from the axis,
          // while the true centre circle runs at 3.
          return c - (centre(i) + centre(i + 1)) * 0.5f;
        }));
        EXPECT_TRUE(OnLattice(m, KnotLIst::CreateTorus(R, r, P, B, offset)));
      }
}

}  // namespace
}  // namespace knotwork
