// The renderer drawing small scenes of our own: what lands on screen where
// the camera projects it, in the colour asked for.
#include <glm/gtc/matrix_transform.hpp>

#include "render_fixture.h"

namespace knotwork::platform::testing {
namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1}, kWhite{1, 1, 1, 1};

MeshItem Knot(Vector3 at, Color c, float scale = 1) {
  MeshItem m;
  m.mesh = kSphereMesh;
  m.model = glm::scale(glm::translate(Matrix4(1), at), Vector3(scale));
  m.color = c;
  return m;
}

// A rod between two points, as the connection factory lays it: centred, long
// axis along the connection, half the distance as its y scale.
MeshItem Rod(Vector3 a, Vector3 b, Color c, float width = 0.3f) {
  MeshItem m;
  m.mesh = kRodMesh;
  const Vector3 d = b - a;
  const float len = glm::length(d);
  const Vector3 y = d / len;
  const Vector3 helper = std::abs(y.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
  const Vector3 x = glm::normalize(glm::cross(helper, y));
  const Vector3 z = glm::cross(x, y);
  Matrix4 r(1);
  r[0] = glm::vec4(x, 0);
  r[1] = glm::vec4(y, 0);
  r[2] = glm::vec4(z, 0);
  m.model = glm::translate(Matrix4(1), a + d * 0.5f) * r * glm::scale(Matrix4(1), Vector3(width, len * 0.5f, width));
  m.color = c;
  return m;
}

TEST_F(RenderFixture, KnotsRodsAndLinesLandWhereTheCameraProjectsThem) {
  View3D v = LookFrom({0, 0, 8});
  v.background = {0.1f, 0.1f, 0.15f, 1};
  v.meshes.push_back(Knot({-1.5f, 0, 0}, kRed));
  v.meshes.push_back(Knot({1.5f, 0, 0}, kGreen, 0.65f));
  v.meshes.push_back(Rod({-1.5f, 0, 0}, {1.5f, 0, 0}, kBlue));
  v.lines.push_back({{{-2, 1.5f, 0}, {2, 1.5f, 0}}, 0.12f, kYellow});
  DrawFrame f = Frame();
  f.views.push_back(v);
  const auto px = Draw(f, "renderer_knots_rods_lines.png");

  ExpectNear(At(px, Project(v, {-1.5f, 0, 0})), {255, 0, 0}, 3, "red knot centre");
  ExpectNear(At(px, Project(v, {1.5f, 0, 0})), {0, 255, 0}, 3, "green knot centre");
  ExpectNear(At(px, Project(v, {0, 0, 0})), {0, 0, 255}, 3, "rod midpoint");
  ExpectNear(At(px, Project(v, {0, 1.5f, 0})), {255, 255, 0}, 3, "line");
  // Above the rod and below the line there is only background.
  const Pixel gap = At(px, Project(v, {0, 0.8f, 0}));
  EXPECT_LT(gap.r + gap.g + gap.b, 150) << "background between rod and line";
  // The smaller knot is really smaller: 0.4 units right of its centre is
  // already background, while the big one still covers that offset.
  EXPECT_LT(At(px, Project(v, {1.5f + 0.4f, 0.2f, 0})).g, 100);
  EXPECT_GT(At(px, Project(v, {-1.5f - 0.4f, 0.2f, 0})).r, 150);
}

TEST_F(RenderFixture, SeeThroughMeshesBlendBackToFrontWhateverTheirOrder) {
  View3D v = LookFrom({0, 0, 8});
  v.background = {0, 0, 0, 1};
  // Listed near first: the renderer must still draw the far one first.
  MeshItem nearRed;
  nearRed.mesh = kCubeMesh;
  nearRed.model = glm::scale(glm::translate(Matrix4(1), Vector3(0, 0, 2)), Vector3(1, 1, 0.01f));
  nearRed.color = {1, 0, 0, 0.5f};
  nearRed.seeThrough = true;
  MeshItem farBlue = nearRed;
  farBlue.model = glm::scale(glm::translate(Matrix4(1), Vector3(0, 0, 0)), Vector3(2, 2, 0.01f));
  farBlue.color = {0, 0, 1, 0.5f};
  v.meshes = {nearRed, farBlue};
  DrawFrame f = Frame();
  f.views.push_back(v);
  const auto px = Draw(f, "renderer_see_through.png");
  const Pixel both = At(px, Project(v, {0, 0, 2}));
  // Each thin box shows its inside and outside face: blue lands first at
  // 75 %, red on top at 75 %: red 191, blue 48.
  EXPECT_GT(both.r, 150);
  EXPECT_LT(both.b, 90);
  EXPECT_GT(both.b, 20);
  const Pixel onlyBlue = At(px, Project(v, {0.8f, 0.8f, 0}));
  EXPECT_LT(onlyBlue.r, 20);
  EXPECT_NEAR(onlyBlue.b, 191, 12);
}

TEST_F(RenderFixture, LitItemsAreShadedByTheLightAndUnlitOnesKeepTheirColour) {
  View3D v = LookFrom({0, 0, 6});
  v.light.on = true;
  v.light.direction = {0, 0, -1};  // from the camera
  // Dark enough that the lit centre does not clip at full red.
  MeshItem lit = Knot({-1, 0, 0}, {0.5f, 0.1f, 0.1f, 1}, 1.5f);
  lit.lit = true;
  MeshItem flat = Knot({1, 0, 0}, {0.8f, 0.2f, 0.2f, 1}, 1.5f);
  v.meshes = {lit, flat};
  DrawFrame f = Frame();
  f.views.push_back(v);
  auto px = Draw(f, "renderer_lit.png");
  const Pixel litCentre = At(px, Project(v, {-1, 0, 0.75f}));
  const Pixel litEdge = At(px, Project(v, {-1 - 0.6f, 0, 0.3f}));
  const Pixel flatCentre = At(px, Project(v, {1, 0, 0.75f}));
  EXPECT_GT(litCentre.r, litEdge.r + 40) << "light falls off towards the rim";
  ExpectNear(flatCentre, {204, 51, 51}, 3, "unlit centre keeps its material colour");

  // With the light switched off, lit materials fall back to flat colour.
  f.views[0].light.on = false;
  px = Draw(f);
  ExpectNear(At(px, Project(v, {-1, 0, 0.75f})), {128, 26, 26}, 3, "lit material with no light");
}

TEST_F(RenderFixture, AKnotLightGlowsAroundItsKnotAndABlackOneDoesNot) {
  View3D v = LookFrom({0, 0, 6});
  v.background = {0, 0, 0, 1};
  v.meshes.push_back(Knot({0, 0, 0}, kGreen, 0.6f));
  DrawFrame f = Frame();
  f.views.push_back(v);
  const Vector3 beside{0.5f, 0, 0};
  const Pixel dark = At(Draw(f), Project(v, beside));
  f.views[0].glows.push_back({{0, 0, 0}, kGreen, 1.0f});
  const Pixel glowing = At(Draw(f, "renderer_glow.png"), Project(v, beside));
  EXPECT_GT(glowing.g, dark.g + 30);
  f.views[0].glows[0].color = {0, 0, 0, 1};
  const Pixel black = At(Draw(f), Project(v, beside));
  EXPECT_EQ(black.g, dark.g);
}

TEST_F(RenderFixture, InterfacePanelsTextIconsAndClipping) {
  DrawFrame f = Frame();
  f.background = {0, 0, 0, 1};
  // Rounded panel: inside is its colour, the very corner stays clear.
  f.ui.Rect({20, 20, 200, 100}, {0, 0, 1, 1}, 30);
  // Half-filled star, filled from the left.
  f.ui.IconAt({300, 20, 100, 100}, Icon::Star, kYellow, 0.5f, FillMethod::Horizontal);
  f.ui.Text({20, 300, 600, 80}, "Knotwork", 64, kWhite);
  // A scroll view: only what is inside its clip rect is drawn.
  f.ui.PushClip({450, 200, 100, 100});
  f.ui.Rect({400, 150, 200, 200}, kRed);
  f.ui.PopClip();
  const auto px = Draw(f, "renderer_interface.png");
  auto at = [&](int x, int yUp) { return At(px, {x, height_ - 1 - yUp}); };

  ExpectNear(at(120, 70), {0, 0, 255}, 2, "panel inside");
  ExpectNear(at(21, 21), {0, 0, 0}, 2, "rounded corner");
  EXPECT_GT(at(340, 70).r, 200) << "left half of the star";
  EXPECT_EQ(at(370, 70).r, 0) << "right half of the star is not filled yet";
  ExpectNear(at(500, 250), {255, 0, 0}, 2, "inside the clip");
  ExpectNear(at(420, 250), {0, 0, 0}, 2, "left of the clip");
  ExpectNear(at(500, 320), {0, 0, 0}, 2, "above the clip");

  // The label: white ink inside its box, centred, nothing outside.
  int ink = 0, left = 640, right = 0;
  for (int y = 280; y < 400; ++y)
    for (int x = 0; x < width_; ++x)
      if (at(x, y).r > 128 && at(x, y).b > 128) {
        ++ink;
        left = std::min(left, x);
        right = std::max(right, x);
        EXPECT_TRUE(y >= 300 && y < 380) << "ink outside the label at row " << y;
      }
  EXPECT_GT(ink, 2000);
  EXPECT_NEAR((left + right) / 2, 320, 6) << "label centred in its rect";
}

TEST_F(RenderFixture, BlurSoftensTheViewsBehindTheInterface) {
  View3D v = LookFrom({0, 0, 6});
  v.background = {0, 0, 0, 1};
  v.meshes.push_back(Knot({0, 0, 0}, kWhite, 1.5f));
  DrawFrame f = Frame();
  f.views.push_back(v);
  // The sharpest step between neighbours along the row through the knot.
  auto sharpest = [&](const std::vector<uint8_t>& px) {
    const int row = Project(v, {0, 0, 0}).y;
    int best = 0;
    for (int x = 1; x < width_; ++x) best = std::max(best, std::abs(At(px, {x, row}).g - At(px, {x - 1, row}).g));
    return best;
  };
  const int sharp = sharpest(Draw(f));
  f.blur = 1;
  const int soft = sharpest(Draw(f, "renderer_blur.png"));
  EXPECT_GT(sharp, 100);
  EXPECT_LT(soft, sharp / 3);
}

}  // namespace
}  // namespace knotwork::platform::testing
