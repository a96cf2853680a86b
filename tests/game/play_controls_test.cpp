// The play scene's controls keep the presses they get: a coloured end knot
// drawn right under a control, pressed there and dragged away, neither
// starts a line nor turns the puzzle. The same press where no control is
// starts one (the rig can tell).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/widgets.h"
#include "game/build_indices.h"
#include "game/play_interface.h"
#include "play_scene_fixture.h"

namespace knotwork::game::testing {
namespace {

Vector2 Centre(const engine::Component* c) {
  Vector3 k[4];
  c->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
  return Vector2((k[0] + k[2]) * 0.5f);
}

enum class Under { Gear, Back, Hint, Undo, Restart, Nothing };

struct PressCase {
  const char* name;
  Under under;
  engine::Harness::Pointer pointer;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressOnAControl : public PlaySceneTest, public ::testing::WithParamInterface<PressCase> {
 protected:
  // Turns the camera where it stands until the knot is drawn at `screen`.
  void Aim(int knot, Vector2 screen) {
    engine::Transform& t = ps.camera->GetTransform();
    const Vector3 from = glm::normalize(ps.camera->ScreenPointToRay(Vector3(screen, 0)).direction);
    const Vector3 to = glm::normalize(World(knot) - t.Position());
    const Vector3 axis = glm::cross(from, to);
    const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
    if (glm::length(axis) > 1e-6f) t.SetRotation(glm::angleAxis(angle, glm::normalize(axis)) * t.Rotation());
  }

  const engine::Component* Control(Under u) {
    const PlayInterface& pi = CurrentPlayInterface();
    switch (u) {
      case Under::Gear: return ps.optionsScreen.gear;
      case Under::Back: return pi.backButton;
      case Under::Hint: return pi.hintButton;
      case Under::Undo: return pi.undoButton;
      case Under::Restart: return pi.restartButton;
      case Under::Nothing: return nullptr;
    }
    return nullptr;
  }
};

TEST_P(PressOnAControl, NeitherDrawsNorTurnsThePuzzleBeneath) {
  const PressCase& c = GetParam();
  // The back control shows only where there is a menu to go back to.
  h = std::make_unique<engine::Harness>(Vector2Int{1080, 1920});
  h->pointer = c.pointer;
  h->RegisterScene(kMainMenuBuildIndex, "Menu", [](engine::Scene&) {});
  h->RegisterScene(kPlaySceneBuildIndex, "Play",
                   [this](engine::Scene& s) { SetUpPlayScene(s, Generated(PuzzleShape::Plane, 4, 3), &ps); });
  h->LoadScene(kPlaySceneBuildIndex);
  h->Step();
  WaitForPuzzle();
  ASSERT_NE(ps.instantiator->list, nullptr);

  const engine::Component* control = Control(c.under);
  ASSERT_TRUE(c.under == Under::Nothing || (control && control->Object()->ActiveInHierarchy()));
  // Clear of every control: the middle of the screen.
  const Vector2 at = control ? Centre(control) : Vector2(540, 960);
  const int knot = list().GetStartKnot(1);
  Aim(knot, at);
  h->Step();
  ASSERT_LT(glm::length(Screen(knot) - at), 2.0f) << "the knot is not drawn under the press";

  int strokes = 0;
  auto counted = ps.input->onStrokeStarting.Subscribe([&strokes](IKnot*) { ++strokes; });
  const Quaternion view = ps.camera->GetTransform().Rotation();
  const Vector3 seat = ps.camera->GetTransform().Position();
  h->Press(at);
  const bool selected = input().Selected();
  // A drag away from the control, through the middle of the screen.
  const Vector2 middle(540, 900);
  for (int i = 1; i <= 6; ++i) h->MoveTo(at + (middle - at) * (static_cast<float>(i) / 6));
  const bool turned = glm::length(ps.camera->GetTransform().Position() - seat) > 1e-4f ||
                      std::abs(glm::dot(ps.camera->GetTransform().Rotation(), view)) < 1 - 1e-6f;
  counted.Unsubscribe();
  // Let go away from the control: no click either (the back control would
  // leave the scene).
  h->Release();
  h->Step();

  if (c.under == Under::Nothing) {
    EXPECT_TRUE(selected);
    EXPECT_EQ(strokes, 1);
    return;
  }
  EXPECT_FALSE(selected) << "the press reached the knot beneath";
  EXPECT_EQ(strokes, 0);
  EXPECT_FALSE(turned) << "the drag from the control turned the puzzle";
}

using P = engine::Harness::Pointer;
INSTANTIATE_TEST_SUITE_P(
    Controls, PressOnAControl,
    ::testing::Values(PressCase{"GearMouse", Under::Gear, P::Mouse}, PressCase{"GearTouch", Under::Gear, P::Touch},
                      PressCase{"BackTouch", Under::Back, P::Touch}, PressCase{"HintMouse", Under::Hint, P::Mouse},
                      PressCase{"HintTouch", Under::Hint, P::Touch},
                      // Dimmed at the start: nothing to take back yet.
                      PressCase{"DimmedUndoTouch", Under::Undo, P::Touch},
                      PressCase{"DimmedRestartMouse", Under::Restart, P::Mouse},
                      PressCase{"NothingMouse", Under::Nothing, P::Mouse},
                      PressCase{"NothingTouch", Under::Nothing, P::Touch}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace knotwork::game::testing
