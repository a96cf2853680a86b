// The orbiting camera in a scene of its own and in the play scene: keys and
// one-finger drags turn it, wheel and pinch zoom it, the pitch limits hold,
// drawing blocks rotation but not zoom.
#include <gtest/gtest.h>

#include <cmath>

#include "../game/play_scene_fixture.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "settings/camer_controller.h"

namespace knotwork {
namespace {

constexpr float kDistance = 10;

class Camera : public ::testing::Test {
 protected:
  void Load(std::function<void(CamerController&)> configure = {}, float storedSpeed = -1) {
    h.RegisterScene(0, "Orbit", [=, this](engine::Scene& s) {
      if (storedSpeed >= 0) s.GetEngine().Preferences().SetFloat("Speed", storedSpeed);
      engine::SceneObject* obj = s.CreateObject("Camera");
      obj->transform.SetPosition({0, 0, -kDistance});
      cam = obj->AddComponent<engine::Camera>();
      cc = obj->AddComponent<CamerController>();
      cc->camera = cam;
      cc->maxSpeedKeys = 90;
      cc->speedModifierTouch = 0.5f;
      cc->limitCamera = false;
      cc->maxDegreesTop = 80;
      cc->maxDegreesBottom = -80;
      cc->allowZoom = true;
      cc->horizontalAxis = true;
      cc->verticalAxis = true;
      // An input controller with nothing to select: the lock on objects
      // applies only when there is one.
      input = obj->AddComponent<InputController2>();
      input->camera = cam;
      cc->inputController = input;
      if (configure) configure(*cc);
      // A puzzle object at the origin, for the pointer-rest lock.
      s.CreateObject("Ball")->AddComponent<engine::SphereCollider>()->radius = 2;
    });
    h.LoadScene(0);
    h.Step();
  }
  Vector3 Position() { return cam->GetTransform().Position(); }
  float Pitch() { return cc->Pitch(); }
  // Puts the camera at a pitch by orbiting about its right, limits aside.
  void SetPitch(float degrees) {
    cam->GetTransform().RotateAround(Vector3(0), cam->GetTransform().Right(), degrees - Pitch());
  }
  float PerFrame() { return cc->maxSpeedKeys * cc->SpeedModifier() * h.dt; }
  float YawOf(Vector3 p) { return std::atan2(p.x, p.z) * 57.29578f; }

  engine::Harness h{Vector2Int{1080, 1920}, 0.02f};
  engine::Camera* cam = nullptr;
  CamerController* cc = nullptr;
  InputController2* input = nullptr;
};

TEST_F(Camera, WithoutAStoredSpeedTheFactorIs04) {
  Load();
  EXPECT_FLOAT_EQ(cc->SpeedModifier(), 0.4f);
}

TEST_F(Camera, TheStoredSpeedIsReadOnStartAndControlsChangeIt) {
  Load({}, 0.75f);
  EXPECT_FLOAT_EQ(cc->SpeedModifier(), 0.75f);
  cc->UpdateSpeedModifier(0.1f);
  EXPECT_FLOAT_EQ(cc->SpeedModifier(), 0.1f);
}

TEST_F(Camera, KeysOrbitInOppositeSensesInPairs) {
  Load();
  const float k = PerFrame();
  ASSERT_FLOAT_EQ(k, 90 * 0.4f * 0.02f);
  struct Case {
    engine::Key key;
    float yaw, pitch;  // expected change, in frames of k
  } cases[] = {{engine::Key::A, 1, 0}, {engine::Key::D, -1, 0}, {engine::Key::W, 0, 1}, {engine::Key::S, 0, -1}};
  for (const Case& c : cases) {
    const float yaw0 = YawOf(Position()), pitch0 = Pitch();
    h.HoldKey(c.key, 10);
    EXPECT_NEAR(std::remainder(YawOf(Position()) - yaw0, 360.0f), c.yaw * 10 * k, 1e-3f);
    EXPECT_NEAR(Pitch() - pitch0, c.pitch * 10 * k, 1e-3f);
    EXPECT_NEAR(glm::length(Position()), kDistance, 1e-3f) << "an orbit keeps the distance";
  }
  // Q and E roll about the view axis: the position stays, the up turns.
  const Vector3 p = Position(), up = cam->GetTransform().Up();
  h.HoldKey(engine::Key::Q, 10);
  EXPECT_NEAR(Distance(Position(), p), 0, 1e-3f);
  EXPECT_NEAR(std::acos(glm::dot(up, cam->GetTransform().Up())) * 57.29578f, 10 * k, 1e-2f);
}

TEST_F(Camera, AxisFlagsSwitchKeysAndDragsButNotTheRoll) {
  Load([](CamerController& c) {
    c.horizontalAxis = false;
    c.verticalAxis = false;
  });
  const Vector3 p = Position();
  h.HoldKey(engine::Key::A, 5);
  h.HoldKey(engine::Key::W, 5);
  h.pointer = engine::Harness::Pointer::Touch;
  h.Drag({{100, 200}, {300, 400}});
  EXPECT_NEAR(Distance(Position(), p), 0, 1e-4f);
  const Vector3 up = cam->GetTransform().Up();
  h.HoldKey(engine::Key::E, 5);
  EXPECT_GT(glm::length(cam->GetTransform().Up() - up), 1e-3f);
}

TEST_F(Camera, OneFingerDragsTurnByTheirMovement) {
  Load();
  h.pointer = engine::Harness::Pointer::Touch;
  const float yaw0 = YawOf(Position());
  h.Drag({{100, 300}, {150, 300}});  // 50 pixels right, in one frame
  EXPECT_NEAR(std::remainder(YawOf(Position()) - yaw0, 360.0f), 0.4f * 50 * 0.5f, 1e-3f);
  const float pitch0 = Pitch();
  h.Drag({{100, 300}, {100, 340}});  // 40 pixels up tilts down
  EXPECT_NEAR(Pitch() - pitch0, -(40 * 0.5f * 0.4f), 1e-3f);
}

TEST_F(Camera, TiltingTakesTheShorterWayAround) {
  Load();
  const Vector3 before = Position();
  const Vector3 right = cam->GetTransform().Right();
  cc->RotateX(190);
  const Vector3 expected = glm::angleAxis(glm::radians(-170.0f), right) * before;
  EXPECT_NEAR(Distance(Position(), expected), 0, 1e-3f);
}

TEST_F(Camera, TheLimitsStopTheTiltExactlyOnThem) {
  Load([](CamerController& c) { c.limitCamera = true; });
  struct Case {
    float from, by, to;
  } cases[] = {{70, 30, 80}, {-10, -90, -80}, {0, 45, 45}, {60, -100, -40}, {-75, -20, -80}, {80, 10, 80}};
  for (const Case& c : cases) {
    SetPitch(c.from);
    ASSERT_NEAR(Pitch(), c.from, 1e-3f);
    cc->RotateX(c.by);
    EXPECT_NEAR(Pitch(), c.to, 2e-3f) << c.from << " by " << c.by;
  }
  // Holding W for a long time ends at the top.
  SetPitch(0);
  h.HoldKey(engine::Key::W, 400);
  EXPECT_NEAR(Pitch(), 80, 2e-3f);
  h.HoldKey(engine::Key::S, 800);
  EXPECT_NEAR(Pitch(), -80, 2e-3f);
}

TEST_F(Camera, WheelAndPinchZoom) {
  Load();
  ASSERT_FLOAT_EQ(cam->fieldOfView, 60);
  h.Wheel(2);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 66) << "forward widens the view";
  h.Wheel(-1);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 63);
  h.Pinch({540, 960}, 300, 310, 1);  // 10 pixels further apart in one frame
  EXPECT_NEAR(cam->fieldOfView, 62, 1e-4f);
  h.Pinch({540, 960}, 400, 200, 4);
  EXPECT_NEAR(cam->fieldOfView, 82, 1e-3f) << "closing the fingers widens";

  cam->orthographic = true;
  cam->orthographicSize = 5;
  h.Wheel(1);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 6);
  h.Pinch({540, 960}, 300, 400, 2);
  EXPECT_NEAR(cam->orthographicSize, 6 - 100 * 0.03f, 1e-4f);

  cc->allowZoom = false;
  h.Wheel(3);
  EXPECT_NEAR(cam->orthographicSize, 3, 1e-4f);
}

TEST_F(Camera, ZoomStopsBeforeTheViewTurnsInsideOut) {
  Load();
  h.Pinch({540, 960}, 100, 900, 2);  // 800 pixels apart: 80 degrees narrower
  EXPECT_FLOAT_EQ(cam->fieldOfView, CamerController::kMinFieldOfView);
  h.Wheel(-5);
  EXPECT_FLOAT_EQ(cam->fieldOfView, CamerController::kMinFieldOfView);
  h.Wheel(2);
  EXPECT_FLOAT_EQ(cam->fieldOfView, CamerController::kMinFieldOfView + 6) << "zooming back out works at once";
  for (int i = 0; i < 10; ++i) h.Wheel(10);
  EXPECT_FLOAT_EQ(cam->fieldOfView, CamerController::kMaxFieldOfView);

  cam->orthographic = true;
  cam->orthographicSize = 2;
  h.Wheel(-5);
  EXPECT_FLOAT_EQ(cam->orthographicSize, CamerController::kMinOrthographicSize);
}

TEST_F(Camera, ChangingTheProjectionKeepsTheApparentSize) {
  Load();
  auto apparent = [&] { return cam->WorldToViewportPoint({0, 1.5f, 0}).y; };
  const float before = apparent();
  cc->ChangeProjection();
  ASSERT_TRUE(cam->orthographic);
  EXPECT_NEAR(cam->orthographicSize, std::tan(30 * 0.017453292f) * kDistance, 1e-4f);
  EXPECT_NEAR(apparent(), before, 1e-4f);
  cc->ChangeProjection();
  ASSERT_FALSE(cam->orthographic);
  EXPECT_NEAR(cam->fieldOfView, 60, 1e-3f);
  EXPECT_NEAR(apparent(), before, 1e-4f);
}

TEST_F(Camera, ScaleZoomsInProportion) {
  Load();
  cc->Scale(1);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60) << "the first call only records";
  cc->Scale(2);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 120);
  cc->Scale(1);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
  cam->orthographic = true;
  cam->orthographicSize = 4;
  cc->Scale(0.5f);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 2);
}

TEST_F(Camera, APointerRestingOnAPuzzleObjectHoldsTheView) {
  Load([](CamerController& c) { c.lockOnObjects = true; });
  h.pointer = engine::Harness::Pointer::Touch;
  const Vector2 ball = engine::Harness::ToScreen(*cam, {0, 0, 0});
  // From empty space at the left, over the ball, on to the right.
  const float yaw0 = YawOf(Position());
  h.Press({ball.x - 520, ball.y});
  h.MoveTo({ball.x - 420, ball.y});  // 100 px over empty space
  const float yaw1 = YawOf(Position());
  EXPECT_NEAR(std::remainder(yaw1 - yaw0, 360.0f), 100 * 0.5f * 0.4f, 1e-3f);
  // Onto the ball's screen point as it is now: the camera has turned.
  const Vector2 now = engine::Harness::ToScreen(*cam, {0, 0, 0});
  h.MoveTo(now);
  EXPECT_NEAR(std::remainder(YawOf(Position()) - yaw1, 360.0f), 0, 1e-4f) << "over the ball: held";
  h.Release();
  // Without an input controller the view is never held.
  cc->inputController = nullptr;
  h.Press(engine::Harness::ToScreen(*cam, {0, 0, 0}));
  const float yaw2 = YawOf(Position());
  h.MoveTo(engine::Harness::ToScreen(*cam, {0, 0, 0}) + Vector2(20, 0));
  EXPECT_NEAR(std::remainder(YawOf(Position()) - yaw2, 360.0f), 20 * 0.5f * 0.4f, 1e-3f);
  h.Release();
}

TEST_F(Camera, ADisabledControllerLeavesTheViewAlone) {
  Load();
  cc->SetEnabled(false);
  const Vector3 p = Position();
  h.HoldKey(engine::Key::A, 5);
  h.Wheel(2);
  EXPECT_EQ(Position(), p);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
}

}  // namespace

namespace game::testing {
namespace {

// In the play scene: while a knot is selected neither keys nor drags turn
// the puzzle, but zoom works.
class CameraInPlay : public PlaySceneTest {};

TEST_F(CameraInPlay, DrawingBlocksRotationButNotZoom) {
  KnotLIst l = KnotLIst::CreatePlane(3, 1, 2);
  l.colors = {1, 1, 1};
  l.direction = {l.FindConnectionTo(0, 1), l.FindConnectionTo(1, 2), -1};
  for (auto pointer : {engine::Harness::Pointer::Mouse, engine::Harness::Pointer::Touch}) {
    LoadLevel(l, nullptr, {}, pointer);
    const Vector3 p = ps.camera->GetTransform().Position();
    h->Press(Screen(0));
    ASSERT_TRUE(input().Selected());
    h->HoldKey(engine::Key::A, 5);
    h->HoldKey(engine::Key::W, 5);
    if (pointer == engine::Harness::Pointer::Touch) h->MoveTo(Screen(0) + Vector2(0, 30));
    EXPECT_EQ(ps.camera->GetTransform().Position(), p) << "held while drawing";
    const float fov = ps.camera->fieldOfView;
    h->Wheel(1);
    EXPECT_FLOAT_EQ(ps.camera->fieldOfView, fov + 3);
    h->Release();
    EXPECT_FALSE(input().Selected());
    h->HoldKey(engine::Key::A, 5);
    EXPECT_GT(Distance(ps.camera->GetTransform().Position(), p), 0.1f) << "free again";
  }
}

}  // namespace
}  // namespace game::testing
}  // namespace knotwork
