// Box meshes: the cube's from its lattice's corner knots, the cuboid's from
// its sizes. Both are closed, flat-shaded boxes facing outward.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "mesh_checks.h"
#include "model/knot_list.h"
#include "shapes/cube_mesh_creator.h"
#include "shapes/cuboid_mesh_generator.h"

namespace knotwork {
namespace {

using testing::AwayFromCentre;
using testing::FacesOutward;
using testing::IsClosed;

// Compares both box builders with written-out vertex, triangle, normal and UV values at one size,
// then checks general properties over a range of sizes. A box has 24 vertices rather than 8,
// because each of the six faces keeps four corners of its own. For vertex k, k / 4 is the face and
// k % 4 the corner, which picks the entry in this UV table. The two builders share the UV order,
// but not the order of faces or the winding pattern.
const std::vector<Vector2> kFaceUv = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};

TEST(CubeMesh, SizeThreeInBothModes) {
  for (bool inside : {false, true}) {
    SCOPED_TRACE(inside ? "solid" : "surface");
    // The solid lattice has 27 knots and the surface one 26, without the centre at id 13, so every
    // later id is one lower. The corner (1, 1, 1) is id 26 in one and 25 in the other, yet both
    // must give the same mesh.
    const MeshData m = CubeMeshCreator::CreateMesh(3, KnotLIst::CreateCube(3, 1, inside));
    ASSERT_EQ(m.VertexCount(), 24u);
    const auto& v = m.Vertices();
    EXPECT_EQ(std::vector<Vector3>(v.begin(), v.begin() + 4),
              (std::vector<Vector3>{{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}));
    EXPECT_EQ(std::vector<Vector3>(v.begin() + 20, v.end()),
              (std::vector<Vector3>{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}));
    // Each face repeats 3, 1, 0, 3, 2, 1 with 4 added per face. On the bottom face, the edges from
    // vertex 3 to 1 and to 0 are (2, 0, 2) and (0, 0, 2); their cross product (0, -4, 0) points
    // down, out of the box.
    EXPECT_EQ(m.Triangles(), (std::vector<int>{3,  1,  0,  3,  2,  1,  7,  5,  4,  7,  6,  5,  11, 9,  8,  11, 10, 9,
                                               15, 13, 12, 15, 14, 13, 19, 17, 16, 19, 18, 17, 23, 21, 20, 23, 22, 21}));
    const Vector3 normals[6] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}};
    for (int k = 0; k < 24; ++k) {
      EXPECT_EQ(m.Normals()[k], normals[k / 4]) << k;
      EXPECT_EQ(m.Uv()[k], kFaceUv[k % 4]) << k;
    }
  }
}

TEST(CuboidMesh, TwoByThreeByFour) {
  // Along an axis the box reaches (count - 1) * distance / 2 from the centre: 0.5, 1 and 1.5 for
  // 2, 3 and 4 knots.
  const MeshData m = CuboidMeshGenerator::CreateMesh(2, 3, 4, 1);
  ASSERT_EQ(m.VertexCount(), 24u);
  const auto& v = m.Vertices();
  EXPECT_EQ(std::vector<Vector3>(v.begin(), v.begin() + 4),
            (std::vector<Vector3>{{-0.5f, -1, -1.5f}, {0.5f, -1, -1.5f}, {0.5f, -1, 1.5f}, {-0.5f, -1, 1.5f}}));
  for (int k = 8; k < 12; ++k) {
    EXPECT_EQ(v[k].z, -1.5f) << k;
    EXPECT_EQ(m.Normals()[k], Vector3(0, 0, -1)) << k;
  }
  // The bottom corners run round the face the opposite way to the cube's, so the indices must too
  // for the triangles to face outward.
  EXPECT_EQ(m.Triangles(), (std::vector<int>{0,  1,  3,  1,  2,  3,  4,  5,  7,  5,  6,  7,  8,  9,  11, 9,  10, 11,
                                             12, 13, 15, 13, 14, 15, 16, 17, 19, 17, 18, 19, 20, 21, 23, 21, 22, 23}));
  for (int k = 0; k < 24; ++k) EXPECT_EQ(m.Uv()[k], kFaceUv[k % 4]) << k;
}

TEST(BoxMeshes, ClosedAndFacingOutwardOverASweep) {
  // Sizes start at 2, because a single knot along an axis would put opposite faces in the same
  // plane.
  for (int size = 2; size <= 5; ++size)
    for (bool inside : {false, true}) {
      SCOPED_TRACE("cube " + std::to_string(size));
      const MeshData m = CubeMeshCreator::CreateMesh(size, KnotLIst::CreateCube(size, 0.5f, inside));
      EXPECT_EQ(m.TriangleCount(), 12u);
      EXPECT_TRUE(IsClosed(m));
      EXPECT_TRUE(FacesOutward(m, AwayFromCentre(m)));
    }
  for (int x = 2; x <= 4; ++x)
    for (int y = 2; y <= 4; ++y)
      for (int z = 2; z <= 4; ++z) {
        SCOPED_TRACE("cuboid " + std::to_string(x) + std::to_string(y) + std::to_string(z));
        const MeshData m = CuboidMeshGenerator::CreateMesh(x, y, z, 0.7f);
        EXPECT_TRUE(IsClosed(m));
        EXPECT_TRUE(FacesOutward(m, AwayFromCentre(m)));
      }
}

TEST(BoxMeshes, CornersAreTheLatticesOutermostKnots) {
  const KnotLIst cuboid = KnotLIst::CreateCuboid(3, 5, 2, 0.3f);
  // The vertices are looked up by equality with no tolerance, and 0.3 has no exact float form, so
  // lattice and mesh must arrive at matching corner values.
  const MeshData mesh = CuboidMeshGenerator::CreateMesh(3, 5, 2, 0.3f);
  for (const Vector3& v : mesh.Vertices())
    EXPECT_NE(std::find(cuboid.knots.begin(), cuboid.knots.end(), v), cuboid.knots.end())
        << v.x << ", " << v.y << ", " << v.z;
}

TEST(CubeMesh, RejectsALatticeOfAnotherSize) {
  // Too small for the corner ids: out of range.
  EXPECT_THROW(CubeMeshCreator::CreateMesh(6, KnotLIst::CreateCube(3, 1, false)), std::out_of_range);
  EXPECT_THROW(CubeMeshCreator::CreateMesh(0, KnotLIst::CreateCube(3, 1, false)), std::out_of_range);
  EXPECT_THROW(CubeMeshCreator::CreateMesh(2, KnotLIst()), std::out_of_range);
  // Large enough for the ids, but they would not be the corners.
  EXPECT_THROW(CubeMeshCreator::CreateMesh(4, KnotLIst::CreateCube(3, 1, false)), std::invalid_argument);
  // A cube of size 2 uses ids 0 to 7, which all exist among these 26 knots, so no lookup fails and
  // the mismatch has to be noticed from something else.
  EXPECT_THROW(CubeMeshCreator::CreateMesh(2, KnotLIst::CreateCube(3, 1, false)), std::invalid_argument);
  EXPECT_THROW(CubeMeshCreator::CreateMesh(3, KnotLIst::CreateCube(4, 1, true)), std::invalid_argument);
}

}  // namespace
}  // namespace knotwork
