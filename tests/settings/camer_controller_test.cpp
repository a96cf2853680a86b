// The orbiting camera in a scene of its own and in the play scene: keys and
// one-finger drags turn it, wheel and pinch zoom it, the pitch limits hold,
// drawing blocks rotation but not zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../game/play_scene_fixture.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/harness.h"
#include "core/random.h"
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

// A drag of 100 points turns the view by the same amount whether it is a
// finger or the mouse, on a plain screen or a phone's 3x one.
TEST_F(Camera, DragsTurnByPointsWhateverThePointerAndDensity) {
  struct Case {
    engine::Harness::Pointer pointer;
    float ratio;
  } cases[] = {{engine::Harness::Pointer::Touch, 1}, {engine::Harness::Pointer::Touch, 3},
               {engine::Harness::Pointer::Mouse, 1}, {engine::Harness::Pointer::Mouse, 3}};
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pointer == engine::Harness::Pointer::Mouse ? "mouse" : "finger") + " at " +
                 std::to_string(c.ratio));
    h.GetEngine().SetPixelRatio(c.ratio);
    h.pointer = c.pointer;
    const float yaw0 = YawOf(Position());
    // From empty space at the left, 100 points to the right in four frames.
    h.Drag({{100, 300}, {100 + 100 * c.ratio, 300}}, 4);
    EXPECT_NEAR(std::remainder(YawOf(Position()) - yaw0, 360.0f), 100 * 0.5f * 0.4f, 1e-3f);
    const float pitch0 = Pitch();
    h.Drag({{100, 300}, {100, 300 + 40 * c.ratio}}, 2);
    EXPECT_NEAR(Pitch() - pitch0, -(40 * 0.5f * 0.4f), 1e-3f);
  }
}

TEST_F(Camera, APinchOfTheSamePointsZoomsTheSameAtEveryDensity) {
  Load();
  for (float ratio : {1.0f, 3.0f}) {
    h.GetEngine().SetPixelRatio(ratio);
    const float fov = cam->fieldOfView;
    h.Pinch({540, 960}, 100 * ratio, 110 * ratio, 1);  // 10 points further apart
    EXPECT_NEAR(cam->fieldOfView, fov - 1, 1e-4f) << "at " << ratio << " pixels per point";
  }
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


// The puzzle's knots on screen: each centre with its drawn radius, pixels.
struct Disc {
  Vector2 at;
  float radius;
  float depth;
};
std::vector<Disc> KnotDiscs(const PlayScene& ps) {
  std::vector<Disc> out;
  for (engine::SceneObject* k : ps.instantiator->knots) {
    const Vector3 w = k->transform.Position();
    const Vector3 s = ps.camera->WorldToScreenPoint(w);
    const Vector3 e = ps.camera->WorldToScreenPoint(w + ps.camera->GetTransform().Right() * (0.5f * k->transform.LossyScale().x));
    out.push_back({Vector2(s), glm::length(Vector2(e) - Vector2(s)), s.z});
  }
  return out;
}

TEST_F(CameraInPlay, AMousePressOnAKnotDrawsAndOnEmptySpaceTurns) {
  KnotLIst l = KnotLIst::CreatePlane(3, 1, 2);
  l.colors = {1, 0, 1};
  l.direction = {l.FindConnectionTo(0, 1), l.FindConnectionTo(1, 2), -1};
  LoadLevel(l);
  const Vector3 p = ps.camera->GetTransform().Position();
  h->Drag({Screen(0), Screen(1)}, 4);
  EXPECT_EQ(inst().Knot(1)->Color(), 1) << "the press on a knot drew";
  EXPECT_EQ(ps.camera->GetTransform().Position(), p) << "and did not turn the view";
  // Well below the row, above the undo and restart controls: empty space.
  h->Drag({{440, 520}, {640, 520}}, 4);
  EXPECT_GT(Distance(ps.camera->GetTransform().Position(), p), 0.1f) << "a drag on empty space turns";
  EXPECT_EQ(inst().Knot(1)->Color(), 1);
}

struct ZoomCase {
  PuzzleShape shape;
  int size, colors;
  bool orthographic;
};

class ZoomInPlay : public PlaySceneTest, public ::testing::WithParamInterface<ZoomCase> {};

// A hundred hard pinches and long scrolls each way: zoomed in, part of the
// puzzle is still on screen and no knot covers half of it; zoomed out, the
// whole puzzle is on screen and covers at least a quarter of it.
TEST_P(ZoomInPlay, HardZoomingKeepsThePuzzleOnScreen) {
  const ZoomCase& c = GetParam();
  Random::Seed(5150);
  Load(Generated(c.shape, c.size, c.colors), engine::Harness::Pointer::Touch);
  ASSERT_FALSE(ps.instantiator->knots.empty());
  if (c.orthographic) ps.cameraController->ChangeProjection();
  const Vector2 screen(h->GetEngine().ScreenSize());
  const float narrower = std::min(screen.x, screen.y);
  for (int i = 0; i < 100; ++i) {
    h->Pinch(screen * 0.5f, 100, 1000, 2);
    if (i % 10 == 0) h->Wheel(-10);
  }
  std::vector<Disc> discs = KnotDiscs(ps);
  float largest = 0;
  bool anyOnScreen = false;
  for (const Disc& d : discs) {
    largest = std::max(largest, d.radius);
    anyOnScreen |= d.depth > 0 && d.at.x + d.radius > 0 && d.at.x - d.radius < screen.x && d.at.y + d.radius > 0 &&
                   d.at.y - d.radius < screen.y;
  }
  EXPECT_TRUE(anyOnScreen) << "zoomed in, the puzzle is still there";
  EXPECT_LE(2 * largest, narrower * 0.5f + 1) << "no knot fills the screen";

  for (int i = 0; i < 100; ++i) {
    h->Pinch(screen * 0.5f, 1000, 100, 2);
    if (i % 10 == 0) h->Wheel(10);
  }
  discs = KnotDiscs(ps);
  Vector2 lo(1e9f), hi(-1e9f);
  for (const Disc& d : discs) {
    EXPECT_GT(d.depth, 0);
    lo = glm::min(lo, d.at - Vector2(d.radius));
    hi = glm::max(hi, d.at + Vector2(d.radius));
  }
  EXPECT_GE(lo.x, 0);
  EXPECT_GE(lo.y, 0);
  EXPECT_LE(hi.x, screen.x);
  EXPECT_LE(hi.y, screen.y);
  EXPECT_GE(std::max(hi.x - lo.x, hi.y - lo.y), narrower * 0.25f) << "zoomed out, the puzzle is not a dot";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ZoomInPlay,
                         ::testing::Values(ZoomCase{PuzzleShape::Cube, 3, 4, false}, ZoomCase{PuzzleShape::Torus, 4, 6, false},
                                           ZoomCase{PuzzleShape::Plane, 4, 3, false},
                                           ZoomCase{PuzzleShape::Cube, 3, 4, true}),
                         [](const auto& info) {
                           return std::string(PuzzleShapeName(info.param.shape)) +
                                  (info.param.orthographic ? "_orthographic" : "");
                         });

struct TurnCase {
  PuzzleShape shape;
  int size, colors;
};

class TurningThePhone : public PlaySceneTest, public ::testing::WithParamInterface<TurnCase> {};

// Upright to landscape and back on a 3x phone: after each turn every knot
// is inside the screen and the puzzle fills most of its narrower side, seen
// from the same direction.
TEST_P(TurningThePhone, RefitsTheWholePuzzle) {
  Random::Seed(6060);
  Load(Generated(GetParam().shape, GetParam().size, GetParam().colors), engine::Harness::Pointer::Touch);
  ASSERT_FALSE(ps.instantiator->knots.empty());
  h->GetEngine().SetPixelRatio(3);
  ps.cameraController->RotateX(20);  // the player's own view, kept through the turns
  const Vector3 direction = glm::normalize(ps.camera->GetTransform().Position());
  for (Vector2Int size : {Vector2Int(1170, 2532), Vector2Int(2532, 1170), Vector2Int(1170, 2532)}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    h->GetEngine().SetScreenSize(size);
    h->Step();
    Vector2 lo(1e9f), hi(-1e9f);
    for (const Disc& d : KnotDiscs(ps)) {
      lo = glm::min(lo, d.at - Vector2(d.radius));
      hi = glm::max(hi, d.at + Vector2(d.radius));
    }
    EXPECT_GE(lo.x, 0);
    EXPECT_GE(lo.y, 0);
    EXPECT_LE(hi.x, size.x);
    EXPECT_LE(hi.y, size.y);
    // Reaching across most of the screen one way or the other.
    const float fill = std::max((hi.x - lo.x) / static_cast<float>(size.x), (hi.y - lo.y) / static_cast<float>(size.y));
    EXPECT_GE(fill, 0.55f) << "the puzzle fills the screen";
    EXPECT_NEAR(glm::length(glm::normalize(ps.camera->GetTransform().Position()) - direction), 0, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, TurningThePhone,
                         ::testing::Values(TurnCase{PuzzleShape::Cube, 3, 4}, TurnCase{PuzzleShape::Torus, 4, 6}),
                         [](const auto& info) { return std::string(PuzzleShapeName(info.param.shape)); });
}  // namespace
}  // namespace game::testing
}  // namespace knotwork
