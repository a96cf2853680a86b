// Transforms: hierarchy, conversions, Euler angles, orbiting.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/harness.h"

namespace knotwork::engine {
namespace {

// Checks transforms on objects made in a harness's scene, against positions and directions worked
// out by hand. Results are compared component by component within a tolerance, since rotations
// pass through floating-point trigonometry. The expected values rest on these conventions: angles
// are in degrees, forward is +z, a yaw of 90 turns forward to +x, and a positive pitch looks down.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  Harness h{{100, 100}};
  // Must stay below `h`: members are initialised in order of declaration, and this reference is
  // taken from the finished harness.
  Scene& scene = h.GetScene();
};

TEST_F(TransformTest, ChildFollowsParentPositionRotationAndScale) {
  SceneObject* parent = scene.CreateObject("p");
  SceneObject* child = scene.CreateObject("c", parent);
  child->transform.SetLocalPosition({1, 0, 0});
  parent->transform.SetPosition({0, 0, 5});
  parent->transform.SetLocalScale({2, 2, 2});
  parent->transform.SetEulerAngles({0, 90, 0});  // +x turns to -z
  // Scale, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2), and
  // adding (0, 0, 5) gives (0, 0, 3).
  ExpectNear(child->transform.Position(), {0, 0, 3});
  ExpectNear(child->transform.LossyScale(), {2, 2, 2});
  ExpectNear(parent->transform.InverseTransformPoint({0, 0, 3}), {1, 0, 0});
  ExpectNear(child->transform.Forward(), {1, 0, 0});
  // Moving the parent moves the cached child too.
  parent->transform.SetPosition({0, 1, 5});
  ExpectNear(child->transform.Position(), {0, 1, 3});
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
  SceneObject* a = scene.CreateObject("a");
  a->transform.SetPosition({10, 0, 0});
  a->transform.SetLocalScale({2, 2, 2});
  SceneObject* b = scene.CreateObject("b");
  b->transform.SetPosition({12, 0, 0});
  b->SetParent(a);
  ExpectNear(b->transform.Position(), {12, 0, 0});
  // The world offset of 12 - 10 = 2 is divided by the parent's scale of 2.
  ExpectNear(b->transform.LocalPosition(), {1, 0, 0});
  ExpectNear(b->transform.LossyScale(), {1, 1, 1});
  // With false the local values stay, so the local (1, 0, 0) becomes the world position and the
  // object jumps.
  b->SetParent(nullptr, false);
  ExpectNear(b->transform.Position(), {1, 0, 0});
  EXPECT_THROW(a->SetParent(a), std::invalid_argument);
  b->SetParent(a);
  // b is a child of a again at this point, so accepting this would close a loop in the hierarchy.
  EXPECT_THROW(a->SetParent(b), std::invalid_argument);
}

TEST_F(TransformTest, EulerAnglesRoundTripInTheirRange) {
  // Each pitch stays less than 90 degrees from level (275 is -85). At straight up or down, yaw and
  // roll blend, and the angles could not be compared directly.
  const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {350, 10, 0}, {10, 200, 30}, {80, 45, 300}, {275, 90, 5}};
  SceneObject* o = scene.CreateObject("o");
  for (Vector3 e : cases) {
    o->transform.SetEulerAngles(e);
    const Vector3 back = o->transform.EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation (angles may differ by a full turn).
    const Quaternion q1 = Transform::FromEuler(e), q2 = Transform::FromEuler(back);
    // q and -q are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
    ExpectNear(back, e, 1e-2f);
  }
}

TEST_F(TransformTest, SmallPositivePitchLooksDown) {
  SceneObject* o = scene.CreateObject("o");
  o->transform.SetEulerAngles({10, 0, 0});
  EXPECT_LT(o->transform.Forward().y, 0);
  o->transform.SetEulerAngles({350, 0, 0});
  EXPECT_GT(o->transform.Forward().y, 0);
}

TEST_F(TransformTest, LookAtPointsForwardAndKeepsUpRight) {
  SceneObject* o = scene.CreateObject("o");
  o->transform.SetPosition({0, 5, -10});
  o->transform.LookAt({0, 0, 0});
  ExpectNear(o->transform.Forward(), glm::normalize(Vector3(0, -5, 10)));
  // A level right axis means that there is no roll.
  EXPECT_NEAR(o->transform.Right().y, 0, 1e-5f);
  EXPECT_GT(o->transform.Up().y, 0);
  // Straight down still gives a valid rotation.
  o->transform.LookAt({0, -100, -10});
  ExpectNear(o->transform.Forward(), {0, -1, 0});
}

TEST_F(TransformTest, RotateAroundOrbitsPositionAndOrientationTogether) {
  SceneObject* cam = scene.CreateObject("cam");
  cam->transform.SetPosition({0, 0, -10});
  cam->transform.LookAt({0, 0, 0});
  cam->transform.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  // The turn that takes +z to +x takes the offset (0, 0, -10) to (-10, 0, 0).
  ExpectNear(cam->transform.Position(), {-10, 0, 0});
  ExpectNear(cam->transform.Forward(), {1, 0, 0});  // still looking at the centre
  cam->transform.RotateAround({0, 0, 0}, {0, 1, 0}, -90);
  ExpectNear(cam->transform.Position(), {0, 0, -10});
}

}  // namespace
}  // namespace knotwork::engine
