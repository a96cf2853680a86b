// How a stroke meets the knots as a player sees them: only knots drawn
// under the pointer and in front join, a fast flick still reaches the end
// knot it was flung at, a stroke let go one knot short makes the missing
// end knot pulse, and links and the win buzz the device.
#include <gtest/gtest.h>

#include <cmath>

#include "../game/play_scene_fixture.h"
#include "rows_level.h"
#include "core/random.h"
#include "engine/engine.h"
#include "play/i_line.h"

namespace knotwork::game::testing {
namespace {

class Strokes : public PlaySceneTest {
 protected:
  std::vector<int> LineOf(int id) {
    std::vector<int> out;
    if (const auto& line = K(id)->Line())
      for (IKnot* k : line->Knots()) out.push_back(k->Id());
    return out;
  }
  Vector2 Between(int a, int b, float t) { return Screen(a) + (Screen(b) - Screen(a)) * t; }
};

// Red's row is 0-3-6-9 (rows_level.h): the stroke comes from 3 and reaches
// 9 only in its last frame.
TEST_F(Strokes, AFastFlickOntoTheEndKnotLinksIt) {
  struct Case {
    const char* name;
    float past;          // where the last frame leaves the pointer: 1 is on 9, from 6
    bool releaseAlong;   // the last movement arrives with the release
  } cases[] = {
      {"past the end knot in one frame", 1.6f, false},
      {"stopping on its touch area, short of the knot", 0.62f, false},
      {"moving and letting go in the same frame", 1.0f, true},
  };
  for (auto pointer : {engine::Harness::Pointer::Mouse, engine::Harness::Pointer::Touch})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      LoadLevel(Rows(), nullptr, {}, pointer);
      int finished = 0;
      Subscription sub = input().onLineFinished.Subscribe([&](std::shared_ptr<ILine>) { ++finished; });
      h->Press(Screen(0));
      h->MoveTo(Screen(3));
      const Vector2 end = Between(6, 9, c.past);
      if (c.releaseAlong) {
        // Move from 3 straight to 9 and let go, all between two frames.
        if (pointer == engine::Harness::Pointer::Mouse) {
          h->Input().MouseMove(end);
          h->Input().MouseButton(0, false);
        } else {
          h->Input().TouchEnd(h->fingerId, end);
        }
        h->Step();
      } else {
        h->MoveTo(end);
        h->Release();
      }
      EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6, 9}));
      EXPECT_EQ(finished, 1);
      EXPECT_EQ(input().Last(), nullptr) << "the stroke ended on the end knot";
    }
}

// Several moves between two frames (a slow frame): the stroke goes round
// the corner the pointer took instead of cutting across it.
TEST_F(Strokes, ASlowFrameFollowsEveryReportedPosition) {
  for (auto pointer : {engine::Harness::Pointer::Mouse, engine::Harness::Pointer::Touch}) {
    LoadLevel(Rows(), nullptr, {}, pointer);
    h->Press(Screen(0));
    for (int id : {3, 4, 7}) {
      if (pointer == engine::Harness::Pointer::Mouse)
        h->Input().MouseMove(Screen(id));
      else
        h->Input().TouchMove(h->fingerId, Screen(id));
    }
    h->Step();
    EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 4, 7}));
    h->Release();
  }
}

TEST_F(Strokes, PassingNearAKnotIsNotPassingOverIt) {
  LoadLevel(Rows());
  // From red's 3 most of the way towards 4 (blue's row above, uncoloured in
  // the middle): inside 4's wide touch area, outside the knot as drawn.
  h->Press(Screen(0));
  h->MoveTo(Screen(3));
  h->MoveTo(Between(3, 4, 0.6f));
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3})) << "near 4 is not over 4";
  h->MoveTo(Screen(4));
  h->Release();
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 4})) << "over 4 as drawn it joins";
}

TEST_F(Strokes, ALineLetGoOneKnotShortMakesItsEndKnotPulse) {
  struct Case {
    std::vector<int> stroke;
    bool pulses;
  } cases[] = {{{0, 3, 6}, true}, {{0, 3}, false}, {{9, 6, 3}, true}, {{0, 3, 6, 9}, false}};
  for (const Case& c : cases) {
    LoadLevel(Rows());
    std::vector<int> missed;
    Subscription sub = input().onPartnerMissed.Subscribe([&](IKnot* k) { missed.push_back(k->Id()); });
    const int partner = c.stroke.front() == 0 ? 9 : 0;
    engine::Transform& t = inst().knots[static_cast<size_t>(partner)]->transform;
    const Vector3 base = t.LocalScale();
    Stroke(c.stroke);
    float largest = 0;
    for (int i = 0; i < 40; ++i) {
      h->Step();
      largest = std::max(largest, t.LocalScale().x / base.x);
    }
    EXPECT_EQ(missed, c.pulses ? std::vector<int>{partner} : std::vector<int>{}) << c.stroke.size();
    if (c.pulses) {
      EXPECT_GT(largest, 1.3f) << "the end knot grows visibly";
      EXPECT_EQ(t.LocalScale(), base) << "and ends at its own size";
    } else if (c.stroke.size() < 3) {
      EXPECT_FLOAT_EQ(largest, 1.0f);
    }
  }
}

TEST_F(Strokes, LinksAndTheWinBuzz) {
  LoadLevel(Rows());
  h->GetEngine().TakeVibrations();
  Stroke({0, 3, 6, 9});
  EXPECT_EQ(h->GetEngine().TakeVibrations(), std::vector<int>{25});
  Stroke({1, 4, 7});
  EXPECT_TRUE(h->GetEngine().TakeVibrations().empty()) << "not linked yet";
  Stroke({10, 7});  // joins the line drawn from the other end: linked
  EXPECT_EQ(h->GetEngine().TakeVibrations(), std::vector<int>{25});
  Stroke({2, 5, 8, 11});
  h->StepSeconds(3);
  EXPECT_EQ(h->GetEngine().TakeVibrations(), (std::vector<int>{25, 90})) << "the last link, then the win";
}

// Strokes along the stored solution on every shape, knot centre to knot
// centre in small steps, turning the view by one-finger drags between
// strokes: each stroke leaves the line exactly as far as it went, no knot
// beside or behind the path joins.
struct ShapeCase {
  PuzzleShape shape;
  int size, colors;
};

class StrokesOnEveryShape : public Strokes, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  bool Takes(int id) {
    const Vector3 v = ps.camera->WorldToViewportPoint(World(id));
    return v.x > 0.03f && v.x < 0.97f && v.y > 0.03f && v.y < 0.97f &&
           input().KnotUnderStroke(Vector3(Screen(id), 0)) == K(id);
  }
};

TEST_P(StrokesOnEveryShape, JoinOnlyTheKnotsUnderThePointer) {
  const ShapeCase& c = GetParam();
  const uint32_t seed = 9100 + static_cast<uint32_t>(c.shape);
  Random::Seed(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  Load(Generated(c.shape, c.size, c.colors), engine::Harness::Pointer::Touch);
  ASSERT_NE(inst().list, nullptr);
  int strokes = 0;
  for (int color = 1; color <= list().MaxColor(); ++color) {
    std::vector<int> path;
    try {
      path = SolutionPath(color);
    } catch (const std::out_of_range&) {
      continue;
    }
    size_t from = 0;
    for (int guard = 0; from + 1 < path.size(); ++guard) {
      ASSERT_LT(guard, 40) << "colour " << color << " stuck at knot " << path[from];
      if (!Takes(path[from]) || !Takes(path[from + 1])) FindView(path[from], path[from + 1], true);
      if (!Takes(path[from]) || !Takes(path[from + 1])) {
        // The shape's own drawing hides one of them from every view tried:
        // turn a little and try again.
        DragFinger(Vector2(60, 25));
        continue;
      }
      std::vector<int> stroke{path[from]};
      size_t to = from + 1;
      while (to < path.size() && Takes(path[to])) stroke.push_back(path[to++]);
      Stroke(stroke, 8);
      ++strokes;
      const std::vector<int> want(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(to));
      ASSERT_EQ(LineOf(path.front()), want) << "colour " << color << ", stroke " << strokes;
      from = to - 1;
    }
  }
  EXPECT_TRUE(inst().AllLinesConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, StrokesOnEveryShape,
    ::testing::Values(ShapeCase{PuzzleShape::Plane, 4, 3}, ShapeCase{PuzzleShape::Cube, 3, 4},
                      ShapeCase{PuzzleShape::Cuboid, 3, 4}, ShapeCase{PuzzleShape::Torus, 4, 6},
                      ShapeCase{PuzzleShape::Sphere, 2, 4}, ShapeCase{PuzzleShape::Prisma, 3, 4},
                      ShapeCase{PuzzleShape::Cylinder, 3, 3}, ShapeCase{PuzzleShape::Pyramid, 3, 4},
                      ShapeCase{PuzzleShape::Octahedron, 3, 5}),
    [](const auto& info) { return std::string(PuzzleShapeName(info.param.shape)); });

}  // namespace
}  // namespace knotwork::game::testing
