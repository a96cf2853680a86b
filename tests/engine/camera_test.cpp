// Cameras: projections, conversions both ways, rays and visibility.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/harness.h"
#include "engine/rendering.h"

namespace knotwork::engine {
namespace {

// Checks the camera's conversions, rays and visibility on a screen of 600 by 1200, running each
// CameraTest case once in perspective and once in orthographic projection. SetUp places a tilted
// camera looking at the origin, and the tests compare its answers with each other or with plain
// geometry. No frame is stepped, so the answers must follow directly from the current transforms
// and settings.
class CameraTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SceneObject* o = h.GetScene().CreateObject("cam");
    cam = o->AddComponent<Camera>();
    cam->orthographic = GetParam();
    // Both sizes are set for both runs; the height measured in ScreenEdgesMatchTheProjection
    // depends on just the one that fits the projection.
    cam->fieldOfView = 60;
    cam->orthographicSize = 4;
    o->transform.SetPosition({1, 2, -10});
    o->transform.LookAt({0, 0, 0});
  }
  Harness h{{600, 1200}};
  Camera* cam = nullptr;
};

TEST_P(CameraTest, ConversionsRoundTrip) {
  const Vector3 points[] = {{0, 0, 0}, {1, 1, 1}, {-2, 0.5f, 3}};
  for (Vector3 p : points) {
    const Vector3 s = cam->WorldToScreenPoint(p);
    const Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - p), 0, 1e-4f);
    const Vector3 v = cam->WorldToViewportPoint(p);
    // Viewport coordinates run from 0 to 1 across the screen, so multiplying by its size gives
    // pixels.
    EXPECT_NEAR(v.x * 600, s.x, 1e-2f);
    EXPECT_NEAR(v.y * 1200, s.y, 1e-2f);
    EXPECT_NEAR(glm::length(cam->ViewportToWorldPoint(v) - p), 0, 1e-4f);
  }
  // The point looked at is at the screen's centre, at its distance.
  const Vector3 c = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(c.x, 300, 1e-2f);
  EXPECT_NEAR(c.y, 600, 1e-2f);
  // From (1, 2, -10) to the origin is the root of 1 + 4 + 100, about 10.25.
  EXPECT_NEAR(c.z, std::sqrt(105.0f), 1e-3f);
}

TEST_P(CameraTest, RayThroughAScreenPointHitsWhatIsDrawnThere) {
  SceneObject* ball = h.GetScene().CreateObject("ball");
  ball->transform.SetPosition({-1.5f, 1, 2});
  ball->AddComponent<SphereCollider>()->radius = 0.3f;
  const Vector3 s = cam->WorldToScreenPoint(ball->transform.Position());
  auto hit = h.GetScene().Raycast(cam->ScreenPointToRay(s));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, ball);
  // Orthographic shows 8 units on 1200 pixels, so the ball's radius of 0.3 is 45 pixels. In
  // perspective it is smaller still, and 80 pixels to the side misses in both.
  EXPECT_FALSE(h.GetScene().Raycast(cam->ScreenPointToRay(s + Vector3(80, 0, 0))));
}

TEST_P(CameraTest, ScreenEdgesMatchTheProjection) {
  // Orthographic: the view is 2 * size high; perspective: the field of view.
  const float d = 10;
  const Vector3 top = cam->ScreenToWorldPoint({300, 1200, d});
  const Vector3 bottom = cam->ScreenToWorldPoint({300, 0, d});
  const float height = glm::length(top - bottom);
  // The expected heights are 2 * 4 = 8 and 2 * 10 * tan 30°, about 11.55.
  if (GetParam())
    EXPECT_NEAR(height, 8, 1e-3f);
  else
    EXPECT_NEAR(height, 2 * d * std::tan(glm::radians(30.0f)), 1e-3f);
  const Vector3 right = cam->ScreenToWorldPoint({600, 600, d});
  const Vector3 left = cam->ScreenToWorldPoint({0, 600, d});
  EXPECT_NEAR(glm::length(right - left), height * 0.5f, 1e-3f);  // aspect 600 / 1200
  EXPECT_GT(glm::dot(right - left, cam->GetTransform().Right()), 0);
}

TEST_P(CameraTest, VisibilityIsAFrustumTest) {
  SceneObject* o = h.GetScene().CreateObject("knot");
  o->AddComponent<MeshHolder>()->SetMesh(primitives::Sphere());
  auto* r = o->AddComponent<MeshRenderer>();
  struct Case {
    Vector3 at;
    bool visible;
  } cases[] = {{{0, 0, 0}, true}, {{0, 0, -30}, false}, {{40, 0, 0}, false}, {{0, 40, 0}, false}, {{0, 0, 5000}, false}};
  // In order: in view, behind the camera, off to the side, above, and too far away. With a single
  // camera, the renderer's own answer must match the camera's.
  for (const Case& c : cases) {
    o->transform.SetPosition(c.at);
    EXPECT_EQ(cam->IsVisible(*r), c.visible) << c.at.x << " " << c.at.y << " " << c.at.z;
    EXPECT_EQ(r->IsVisible(), c.visible);
  }
  cam->SetEnabled(false);
  o->transform.SetPosition({0, 0, 0});
  EXPECT_FALSE(r->IsVisible());  // no live camera sees it
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Orthographic" : "Perspective"; });

TEST(CameraAspectTest, AspectFollowsTheScreen) {
  Harness h({1000, 500});
  auto* cam = h.GetScene().CreateObject("cam")->AddComponent<Camera>();
  EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
  // The aspect is expected to change at once, from 1000 / 500 to 300 / 600, without a frame in
  // between.
  h.GetEngine().SetScreenSize({300, 600});
  EXPECT_FLOAT_EQ(cam->Aspect(), 0.5f);
}

}  // namespace
}  // namespace knotwork::engine
