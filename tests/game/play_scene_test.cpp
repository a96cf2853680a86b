/*
 * Plays generated puzzles through to the win with simulated pointer strokes. Each case seeds the
 * random source, loads the scene through the fixture and draws the stored solution one colour at a
 * time, turning the camera by keys or finger drags where knots are out of reach. Before each
 * colour neither the instantiator nor the game controller may report success; after the last one
 * both must.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/random.h"
#include "engine/collider.h"
#include "play_scene_fixture.h"
#include "play/game_controller.h"
#include "play/i_line.h"

namespace knotwork::game::testing {
namespace {

struct SolveCase {
  const char* name;
  PuzzleShape shape;
  int size;
  int colors;
  engine::Harness::Pointer pointer;
  bool turnByDrag;
};

class SolveByDrag : public PlaySceneTest, public ::testing::WithParamInterface<SolveCase> {};

TEST_P(SolveByDrag, AllLinesConnectedExactlyAfterTheLastLine) {
  const SolveCase& c = GetParam();
  // Depends on shape and size alone, so the mouse and touch cases of one shape start from the same
  // seed.
  const uint32_t seed = 1234u + static_cast<uint32_t>(c.shape) * 7u + static_cast<uint32_t>(c.size);
  SCOPED_TRACE("seed " + std::to_string(seed));
  Random::Seed(seed);
  Load(Generated(c.shape, c.size, c.colors), c.pointer);
  ASSERT_NE(ps.instantiator->list, nullptr);
  const int colors = list().MaxColor();
  // With two colours or more, the loop checks at least once that a finished line alone does not
  // win.
  ASSERT_GE(colors, 2);
  for (int color = 1; color <= colors; ++color) {
    EXPECT_FALSE(inst().AllLinesConnected()) << "before colour " << color;
    EXPECT_FALSE(ps.gameController->HasWon());
    DrawSolution(color, c.turnByDrag);
    // A failed ASSERT inside DrawSolution() returns only from that helper, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    const IKnot* start = K(list().GetStartKnot(color));
    ASSERT_NE(start->Line(), nullptr) << "colour " << color;
    EXPECT_TRUE(start->Line()->Finished()) << "colour " << color;
  }
  EXPECT_TRUE(inst().AllLinesConnected());
  EXPECT_TRUE(inst().IsFinished());
  EXPECT_TRUE(ps.gameController->HasWon());
}

INSTANTIATE_TEST_SUITE_P(Shapes, SolveByDrag,
                         ::testing::Values(SolveCase{"PlaneMouse", PuzzleShape::Plane, 5, 4, engine::Harness::Pointer::Mouse, false},
                                           SolveCase{"PlaneTouch", PuzzleShape::Plane, 5, 4, engine::Harness::Pointer::Touch, false},
                                           SolveCase{"CubeMouseKeys", PuzzleShape::Cube, 3, 4, engine::Harness::Pointer::Mouse, false},
                                           SolveCase{"CubeTouchDrags", PuzzleShape::Cube, 3, 4, engine::Harness::Pointer::Touch, true},
                                           SolveCase{"TorusMouseKeys", PuzzleShape::Torus, 4, 6, engine::Harness::Pointer::Mouse, false},
                                           SolveCase{"TorusTouchDrags", PuzzleShape::Torus, 4, 6, engine::Harness::Pointer::Touch, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace knotwork::game::testing
