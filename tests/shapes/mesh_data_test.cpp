// The engine-free mesh value: its setters keep it consistent, and normal
// recalculation, optimisation and the OBJ text do what the mesh builders and
// the designers' tools rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/mesh.h"
#include "core/vector3_extension.h"
#include "shapes/mesh_obj.h"

namespace knotwork {
namespace {

// A unit square, counter-clockwise seen from +z, split along the diagonal 0–2. Its triangles use
// all four vertices, which the tests below depend on.
MeshData Quad() {
  MeshData m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.SetTriangles({0, 1, 2, 0, 2, 3});
  return m;
}

TEST(MeshData, SettersRefuseInconsistentData) {
  MeshData m = Quad();
  // Compared at the end to show that a refused setter leaves the mesh as it was.
  const MeshData before = m;
  EXPECT_THROW(m.SetTriangles({0, 1}), std::invalid_argument);
  EXPECT_THROW(m.SetTriangles({0, 1, 4}), std::out_of_range);
  EXPECT_THROW(m.SetTriangles({0, -1, 2}), std::out_of_range);
  // Triangles already set limit how far the vertices may shrink. To make a mesh smaller, the
  // triangles have to be replaced or cleared first.
  EXPECT_THROW(m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), std::out_of_range);  // triangles use vertex 3
  // Normals and uv must come one per vertex: one is too few for four vertices, and the five uv
  // below are too many.
  EXPECT_THROW(m.SetNormals({{0, 0, 1}}), std::invalid_argument);
  EXPECT_THROW(m.SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 2}}), std::invalid_argument);
  EXPECT_EQ(m, before);
}

TEST(MeshData, NewVertexCountDropsStaleAttributes) {
  MeshData m = Quad();
  m.SetNormals(std::vector<Vector3>(4, Vector3(0, 0, 1)));
  m.SetUv(std::vector<Vector2>(4, Vector2(0.5f)));
  m.SetVertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});  // same count: kept
  EXPECT_TRUE(m.HasNormals());
  EXPECT_TRUE(m.HasUv());
  // A fifth vertex leaves the old normals and uv without a partner, so both go. The triangles stay
  // valid because their indices still exist.
  m.SetVertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {5, 5, 5}});
  EXPECT_FALSE(m.HasNormals());
  EXPECT_FALSE(m.HasUv());
  m.Clear();
  EXPECT_EQ(m, MeshData());
}

TEST(MeshData, RecalculateNormalsSmoothsSharedVerticesOnly) {
  // Two triangles folded 90° along the edge 0–1: the shared vertices get the
  // mean direction, the others their own face's; an unused vertex gets zero.
  MeshData m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {7, 7, 7}});
  // The first face has the cross product (0, 0, 1) and the second (0, 1, 0). Their sum (0, 1, 1),
  // scaled to length 1, gives the h values expected at vertices 0 and 1.
  m.SetTriangles({0, 1, 2, 1, 0, 3});
  m.RecalculateNormals();
  const float h = 1 / std::sqrt(2.0f);
  const std::vector<Vector3> expected = {{0, h, h}, {0, h, h}, {0, 0, 1}, {0, 1, 0}, {0, 0, 0}};
  ASSERT_TRUE(m.HasNormals());
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(m.Normals()[k].x, expected[k].x, 1e-6f) << k;
    EXPECT_NEAR(m.Normals()[k].y, expected[k].y, 1e-6f) << k;
    EXPECT_NEAR(m.Normals()[k].z, expected[k].z, 1e-6f) << k;
  }
  // The larger face weighs more.
  MeshData w;
  // Stretching one edge to 3 makes the first cross product (0, 0, 3), so the shared sum is (0, 1,
  // 3). If the faces were normalised before adding, y and z would come out equal and the check
  // would fail.
  w.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 3, 0}, {0, 0, 1}});
  w.SetTriangles({0, 1, 2, 1, 0, 3});
  w.RecalculateNormals();
  EXPECT_GT(w.Normals()[0].z, w.Normals()[0].y);
}

TEST(MeshData, OptimizeDropsWhatIsNeverDrawnAndKeepsTheOrder) {
  MeshData m;
  m.SetVertices({{0, 0, 0}, {9, 9, 9}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.SetTriangles({0, 2, 3, 3, 3, 1, 0, 3, 4});  // the middle triangle has no area
  // The differing lengths mark which vertex each normal came from, and show that Optimize carries
  // normals over without rescaling them.
  m.SetNormals({{0, 0, 1}, {1, 0, 0}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}});
  m.SetUv({{0, 0}, {9, 9}, {1, 0}, {1, 1}, {0, 1}});
  m.Optimize();
  EXPECT_EQ(m.Vertices(), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  // Vertex 1 was used only by the dropped triangle, so it goes too and later ones move down: 2
  // becomes 1, 3 becomes 2, 4 becomes 3. The last triangle 0 3 4 therefore reads 0 2 3.
  EXPECT_EQ(m.Triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(m.Normals(), (std::vector<Vector3>{{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}}));
  EXPECT_EQ(m.Uv(), (std::vector<Vector2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  // A mesh with nothing to drop comes out as it went in.
  MeshData q = Quad();
  q.Optimize();
  EXPECT_EQ(q, Quad());
}

TEST(MeshObj, WritesVerticesAttributesAndOneBasedFaces) {
  MeshData m = Quad();
  // OBJ counts vertices from 1, so triangle 0 2 3 is written as 1 3 4.
  EXPECT_EQ(MeshToObj(m, "quad"),
            "# knotwork surface mesh: 4 vertices, 2 triangles\n"
            "o quad\n"
            "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
            "f 1 2 3\nf 1 3 4\n");
  m.SetNormals(std::vector<Vector3>(4, Vector3(0, 0, 1)));
  const std::string withNormals = MeshToObj(m, "quad");
  EXPECT_NE(withNormals.find("vn 0 0 1\n"), std::string::npos);
  // The empty field between the slashes is the missing uv index. Once uv are set, the form becomes
  // vertex/uv/normal.
  EXPECT_NE(withNormals.find("f 1//1 2//2 3//3\n"), std::string::npos);
  m.SetUv({{0, 0}, {1, 0}, {1, 1}, {0.25f, 1}});
  const std::string full = MeshToObj(m, "quad");
  EXPECT_NE(full.find("vt 0.25 1\n"), std::string::npos);
  EXPECT_NE(full.find("f 1/1/1 3/3/3 4/4/4\n"), std::string::npos);
}

TEST(MeshObj, FloatsReadBackExactly) {
  MeshData m;
  m.SetVertices({{0.1f, -1.0f / 3, 1e-7f}});
  const std::string obj = MeshToObj(m, "p");
  // The space after the v keeps this from matching vn or vt lines, and 3 is the length of the
  // searched text, so the scan starts at the first number.
  const size_t at = obj.find("\nv ") + 3;
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(obj.c_str() + at, "%f %f %f", &x, &y, &z), 3);
  // Exact equality needs enough digits in the text. Neither 0.1f nor -1/3 has a short exact
  // decimal form, and a float can take nine significant digits to read back unchanged.
  EXPECT_EQ(Vector3(x, y, z), m.Vertices()[0]);
}

// Polar turns from +x towards +z and elevation rises towards +y. In the last case the horizontal
// part is 2 · cos(π/6) = √3, which cos(π/4) turns into √1.5 for both x and z, while y = 2 ·
// sin(π/6) = 1.
TEST(Vector3Extension, SphericalRoundTrip) {
  const float pi = 3.1415927f;
  struct Case {
    float radius, polar, elevation;
    Vector3 point;
  };
  const Case cases[] = {
      {2, 0, 0, {2, 0, 0}},
      {1, pi / 2, 0, {0, 0, 1}},
      {3, 0, pi / 2, {0, 3, 0}},
      {1, pi, 0, {-1, 0, 0}},
      {2, pi / 4, pi / 6, {std::sqrt(1.5f), 1, std::sqrt(1.5f)}},
  };
  for (const Case& c : cases) {
    Vector3 p;
    Vector3Extension::SphericalToCartesian(c.radius, c.polar, c.elevation, p);
    EXPECT_NEAR(glm::length(p - c.point), 0, 1e-5f) << c.polar << " " << c.elevation;
    float r, polar, elevation;
    // Starts from the table's point and not from p, so an error in the first conversion does not
    // leak into this one.
    Vector3Extension::CartesianToSpherical(c.point, r, polar, elevation);
    EXPECT_NEAR(r, c.radius, 1e-5f);
    EXPECT_NEAR(elevation, c.elevation, 1e-5f);
    // Straight up, x and z are zero apart from rounding, so no polar angle can be expected back.
    if (std::abs(c.elevation) < pi / 2) {
      EXPECT_NEAR(polar, c.polar, 1e-5f);
    }
  }
}

TEST(Vector3Extension, PointsOnTheYAxisAndTheOrigin) {
  float r, polar, elevation;
  Vector3Extension::CartesianToSpherical({0, 0, 2}, r, polar, elevation);  // x = 0: as if just off the axis
  EXPECT_NEAR(polar, 3.1415927f / 2, 1e-6f);
  EXPECT_EQ(r, 2);
  Vector3Extension::CartesianToSpherical({-1, 0, -1}, r, polar, elevation);  // x < 0: turned by π
  // The arctangent of z / x = 1 is π/4, and the half turn makes it 5π/4. The result is therefore
  // not folded into -π..π as atan2 would do, where the same direction is -3π/4.
  EXPECT_NEAR(polar, 3.1415927f * 1.25f, 1e-6f);
  Vector3Extension::CartesianToSpherical({0, 0, 0}, r, polar, elevation);
  EXPECT_EQ(r, 0);
  // A caller that may pass the zero vector has to test the radius before using the elevation.
  EXPECT_TRUE(std::isnan(elevation)) << "the origin has no direction";
}

}  // namespace
}  // namespace knotwork
