// Input snapshots as the builder makes them from raw events, and as the
// harness's gestures produce them in real frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/harness.h"

namespace knotwork::engine {
namespace {

// Checks how raw events become one input snapshot per frame. The InputBuilder tests queue events
// and call NextSnapshot, which holds back events that would hide a press or a touch's start until
// a later snapshot. The gesture tests go through the harness instead: an InputLog component in the
// scene copies the input of each frame into a list, and the tests count and inspect those frames.
TEST(InputBuilderTest, PressAndReleaseBetweenTwoFramesShowInTwoSnapshots) {
  InputBuilder b;
  b.MouseMove({10, 20});
  b.MouseButton(0, true);
  b.MouseMove({30, 40});
  b.MouseButton(0, false);
  InputSnapshot s1 = b.NextSnapshot();
  EXPECT_TRUE(s1.MouseWentDown(0));
  EXPECT_TRUE(s1.MouseHeld(0));
  EXPECT_FALSE(s1.MouseWentUp(0));
  EXPECT_EQ(s1.mousePosition, Vector3(10, 20, 0));  // the move after waits with the release
  InputSnapshot s2 = b.NextSnapshot();
  EXPECT_FALSE(s2.MouseWentDown(0));
  EXPECT_FALSE(s2.MouseHeld(0));
  EXPECT_TRUE(s2.MouseWentUp(0));
  EXPECT_EQ(s2.mousePosition, Vector3(30, 40, 0));
  EXPECT_EQ(s1.mouseTrail, std::vector<Vector2>{Vector2(10, 20)});
  EXPECT_EQ(s2.mouseTrail, std::vector<Vector2>{Vector2(30, 40)}) << "each move in the snapshot that shows it";
  InputSnapshot s3 = b.NextSnapshot();
  EXPECT_TRUE(s3.mouseTrail.empty());
  EXPECT_FALSE(s3.MouseWentUp(0));
  EXPECT_FALSE(s3.MouseHeld(0));
}

TEST(InputBuilderTest, KeysGoDownStayHeldAndGoUp) {
  InputBuilder b;
  b.KeyChange(Key::A, true);
  auto s1 = b.NextSnapshot();
  // Nothing happens between these two snapshots, so the second shows the key held but no longer as
  // newly pressed.
  auto s2 = b.NextSnapshot();
  b.KeyChange(Key::A, false);
  b.KeyChange(Key::Escape, true);
  // Changes to different keys do not wait for each other: A goes up and Escape goes down in the
  // same snapshot.
  auto s3 = b.NextSnapshot();
  EXPECT_TRUE(s1.KeyWentDown(Key::A) && s1.KeyHeld(Key::A));
  EXPECT_TRUE(!s2.KeyWentDown(Key::A) && s2.KeyHeld(Key::A));
  EXPECT_TRUE(s3.KeyWentUp(Key::A) && !s3.KeyHeld(Key::A));
  EXPECT_TRUE(s3.KeyWentDown(Key::Escape));
}

TEST(InputBuilderTest, TouchPhasesAndMovementSinceTheLastFrame) {
  InputBuilder b;
  b.TouchBegin(7, {100, 100});
  b.TouchMove(7, {110, 100});  // waits: the touch shows where it began first
  auto s1 = b.NextSnapshot();
  // The waiting move to (110, 100) joins this one. The movement is measured from the last position
  // shown, (100, 100), which gives (20, 5).
  b.TouchMove(7, {120, 105});  // both moves merge into one frame's movement
  auto s2 = b.NextSnapshot();
  auto s3 = b.NextSnapshot();
  // The end brings its own position, 5 to the right of the last one. The touch is listed once more
  // as Ended and is gone in the snapshot after.
  b.TouchEnd(7, {125, 105});
  auto s4 = b.NextSnapshot();
  auto s5 = b.NextSnapshot();

  ASSERT_EQ(s1.TouchCount(), 1);
  EXPECT_EQ(s1.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(s1.GetTouch(0).fingerId, 7);
  EXPECT_EQ(s1.GetTouch(0).deltaPosition, Vector2(0));
  ASSERT_EQ(s2.TouchCount(), 1);
  EXPECT_EQ(s2.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(s2.GetTouch(0).position, Vector2(120, 105));
  EXPECT_EQ(s2.GetTouch(0).deltaPosition, Vector2(20, 5));
  EXPECT_EQ(s2.GetTouch(0).trail, (std::vector<Vector2>{{110, 100}, {120, 105}})) << "every position, in order";
  EXPECT_EQ(s3.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(s3.GetTouch(0).trail.empty());
  EXPECT_EQ(s4.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(s4.GetTouch(0).deltaPosition, Vector2(5, 0));
  EXPECT_EQ(s4.GetTouch(0).trail, std::vector<Vector2>{Vector2(125, 105)});
  EXPECT_EQ(s5.TouchCount(), 0);
}

TEST(InputBuilderTest, LosingFocusLetsGoOfEverything) {
  InputBuilder b;
  b.MouseButton(0, true);
  b.KeyChange(Key::W, true);
  b.TouchBegin(1, {5, 5});
  // The result is not needed, but the call is: it lets the presses show first, so that the next
  // snapshot can show their release.
  b.NextSnapshot();
  b.ReleaseAll();
  auto s = b.NextSnapshot();
  EXPECT_TRUE(s.MouseWentUp(0));
  EXPECT_TRUE(s.KeyWentUp(Key::W));
  ASSERT_EQ(s.TouchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Cancelled);
  EXPECT_EQ(b.NextSnapshot().TouchCount(), 0);
}

// Records the snapshot of every frame, as a component sees it.
class InputLog : public ComponentOf<InputLog> {
 public:
  // Belongs to the fixture, not to this component. It must be set before the first frame, since
  // EachFrame uses it unchecked.
  std::vector<InputSnapshot>* frames = nullptr;
  void EachFrame() override { frames->push_back(Input()); }
};

class GestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.RegisterScene(0, "s", [this](Scene& s) {
      s.CreateObject("log")->AddComponent<InputLog>()->frames = &frames;
      camera = s.CreateObject("cam")->AddComponent<Camera>();
      camera->GetTransform().SetPosition({0, 0, -10});
    });
    h.LoadScene(0);
    // The first frame runs here and its record is thrown away, so frames[0] in each test is the
    // first frame of the gesture.
    h.Step();
    frames.clear();
  }
  Harness h{{400, 800}, 1.0f / 60};
  std::vector<InputSnapshot> frames;
  Camera* camera = nullptr;
};

TEST_F(GestureTest, TapIsAPressThenAReleaseInTheNextFrame) {
  // The harness steps the frames itself, so a gesture call returns with its frames already
  // recorded.
  h.Tap({50, 60});
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_TRUE(frames[0].MouseWentDown(0));
  EXPECT_EQ(frames[0].mousePosition, Vector3(50, 60, 0));
  EXPECT_TRUE(frames[1].MouseWentUp(0));
}

TEST_F(GestureTest, TouchDragMovesOneStepPerFrame) {
  h.pointer = Harness::Pointer::Touch;
  // 100 pixels in 4 steps make 25 per frame.
  h.Drag({{0, 0}, {100, 0}}, 4);
  ASSERT_EQ(frames.size(), 6u);  // press, 4 moves, release
  EXPECT_EQ(frames[0].GetTouch(0).phase, TouchPhase::Began);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(frames[i].GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(frames[i].GetTouch(0).deltaPosition, Vector2(25, 0));
    EXPECT_FALSE(frames[i].MouseHeld(0));  // touches are not the mouse
  }
  EXPECT_EQ(frames[5].GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(GestureTest, DragWorldProjectsThroughTheCamera) {
  // Without a step count the single segment takes one move, so the frames are press, move and
  // release. The camera looks straight at the origin, which lands at (200, 400) on a screen of 400
  // by 800.
  h.DragWorld(*camera, {{0, 0, 0}, {1, 0, 0}});
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_NEAR(frames[0].mousePosition.x, 200, 1e-3);  // the origin is the screen's centre
  EXPECT_NEAR(frames[0].mousePosition.y, 400, 1e-3);
  EXPECT_GT(frames[1].mousePosition.x, 200);
  EXPECT_TRUE(frames[1].MouseHeld(0));
}

TEST_F(GestureTest, PinchSpreadsTwoFingers) {
  // The distance grows from 100 to 140 in 2 steps, 20 per frame. With the press and the release
  // that makes 4 frames.
  h.Pinch({200, 400}, 100, 140, 2);
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[0].TouchCount(), 2);
  const Touch& a = frames[1].GetTouch(0);
  const Touch& b = frames[1].GetTouch(1);
  const float now = glm::length(a.position - b.position);
  // Taking each finger's delta off its position gives where it was a frame earlier, so the growth
  // can be read from a single snapshot.
  const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
  EXPECT_NEAR(now - before, 20, 1e-3);
  EXPECT_EQ(frames[3].GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(GestureTest, WheelAndKeysLastTheirFrames) {
  h.Wheel(2);
  // The wheel takes frame 0, the key is down in frames 1 to 3 and goes up in frame 4.
  h.HoldKey(Key::D, 3);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0].wheel, Vector2(0, 2));
  EXPECT_EQ(frames[1].wheel, Vector2(0));
  EXPECT_TRUE(frames[1].KeyWentDown(Key::D));
  EXPECT_TRUE(frames[3].KeyHeld(Key::D));
  EXPECT_TRUE(frames[4].KeyWentUp(Key::D));
}

}  // namespace
}  // namespace knotwork::engine
