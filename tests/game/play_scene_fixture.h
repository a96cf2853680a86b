#pragma once
// A play scene loaded in the headless harness, and a player's hand for it:
// strokes through knots by their ids, and turning the camera with keys or
// one-finger drags until the knots to draw are in view.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "engine/camera.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "game/play_scene.h"
#include "game/puzzle_maker.h"
#include "model/knot_list.h"
#include "play/i_knot.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/static_level_dat.h"
#include "settings/camer_controller.h"

namespace knotwork::game::testing {

class PlaySceneTest : public ::testing::Test {
 protected:
  void Load(PlaySceneOptions options, engine::Harness::Pointer pointer = engine::Harness::Pointer::Mouse) {
    h = std::make_unique<engine::Harness>(Vector2Int{1080, 1920});
    h->pointer = pointer;
    h->RegisterScene(kPlaySceneBuildIndex, "Play", [this, options](engine::Scene& s) { SetUpPlayScene(s, options, &ps); });
    h->LoadScene(kPlaySceneBuildIndex);
    h->Step();
    WaitForPuzzle();
  }

  // A generated puzzle is made off the frame: waits for it and lets one
  // frame place it.
  void WaitForPuzzle() {
    if (!ps.maker || !ps.maker->Making()) return;
    ASSERT_TRUE(ps.maker->WaitUntilMade()) << "no puzzle within two minutes";
    h->Step();
  }

  void TearDown() override { StaticLevelDat::Clear(); }

  // A stored level handed over as the level menu does, with the camera
  // looking straight at it along +z.
  void LoadLevel(const KnotLIst& level, engine::MeshRef mesh = nullptr, PlaySceneOptions options = {},
                 engine::Harness::Pointer pointer = engine::Harness::Pointer::Mouse) {
    StaticLevelDat::Clear();
    StaticLevelDat::level = "Test_1";
    StaticLevelDat::list = std::make_shared<KnotLIst>(level);
    StaticLevelDat::mesh = std::move(mesh);
    options.source = PuzzleSource::Level;
    Load(std::move(options), pointer);
    LookFrom(Vector3(0, 0, -1));
  }

  // Puts the camera on the side `direction` of the origin, at its present
  // distance, looking at the origin.
  void LookFrom(Vector3 direction) {
    engine::Transform& t = ps.camera->GetTransform();
    t.SetPosition(glm::normalize(direction) * glm::length(t.Position()));
    t.LookAt(Vector3(0));
  }

  KnotListInstantiator& inst() { return *ps.instantiator; }
  InputController2& input() { return *ps.input; }
  IKnot* K(int id) { return inst().Knot(id); }
  const KnotLIst& list() { return *inst().list; }

  Vector3 World(int id) { return inst().KnotPosition(id); }
  Vector2 Screen(int id) { return engine::Harness::ToScreen(*ps.camera, World(id)); }

  // Whether a press at the knot's screen point reaches that very knot (the
  // nearest collider under it).
  bool Reachable(int id) {
    const Vector2 s = Screen(id);
    const Vector3 v = ps.camera->WorldToViewportPoint(World(id));
    if (v.z <= 0 || v.x < 0.02f || v.x > 0.98f || v.y < 0.02f || v.y > 0.98f) return false;
    auto hit = h->GetScene().Raycast(ps.camera->ScreenPointToRay(Vector3(s, 0)));
    return hit && hit->object->GetComponent<IKnot>() == K(id);
  }

  // A stroke through the knots, in one press-drag-release.
  void Stroke(const std::vector<int>& ids, int stepsPerSegment = 1) {
    std::vector<Vector3> points;
    for (int id : ids) points.push_back(World(id));
    h->DragWorld(*ps.camera, points, stepsPerSegment);
  }

  // The solution's knots of colour c from its start end to its finish end.
  std::vector<int> SolutionPath(int c) {
    std::vector<int> path{list().GetStartKnot(c)};
    for (int k = list().GetNextKnot(path.back()); k != -1; k = list().GetNextKnot(path.back())) path.push_back(k);
    return path;
  }

  // Turns the camera to look at the origin from yaw/pitch (degrees; yaw
  // atan2(x, z) of the camera's position): holding A/D and W/S, or the same
  // by one-finger drags.
  void TurnCameraTo(float yawWant, float pitchWant, bool byDrag) {
    CamerController& cc = *ps.cameraController;
    const float perFrame = cc.maxSpeedKeys * cc.SpeedModifier() * h->dt;
    for (int round = 0; round < 3; ++round) {
      const Vector3 cam = glm::normalize(ps.camera->GetTransform().Position());
      const float yawNow = std::atan2(cam.x, cam.z) * 57.29578f;
      const float dyaw = std::remainder(yawWant - yawNow, 360.0f);
      const float dpitch = pitchWant - cc.Pitch();
      if (std::abs(dyaw) < 2 && std::abs(dpitch) < 2) return;
      if (byDrag) {
        // Orbit about up by speed·touch·dx: a finger moving right turns by +,
        // and a finger moving up tilts by -.
        const float perPixel = cc.speedModifierTouch * cc.SpeedModifier();
        DragFinger(Vector2(dyaw / perPixel, -dpitch / perPixel));
      } else {
        // A turns the camera by + about up, taking it from -z towards -x:
        // the yaw measured here grows.
        if (std::abs(dyaw) >= 2)
          h->HoldKey(dyaw > 0 ? engine::Key::A : engine::Key::D, std::max(1, int(std::abs(dyaw) / perFrame + 0.5f)));
        if (std::abs(dpitch) >= 2)
          h->HoldKey(dpitch > 0 ? engine::Key::W : engine::Key::S, std::max(1, int(std::abs(dpitch) / perFrame + 0.5f)));
      }
    }
  }

  // Looks for a view in which both knots can be touched: views around the
  // direction of their midpoint first, then ever further away.
  bool FindView(int a, int b, bool byDrag) {
    const Vector3 mid = (World(a) + World(b)) * 0.5f;
    const Vector3 want = glm::length(mid) > 1e-4f ? glm::normalize(mid) : Vector3(0, 0, -1);
    struct View {
      float yaw, pitch, score;
    };
    std::vector<View> views;
    for (int yaw = -180; yaw < 180; yaw += 30)
      for (int pitch : {0, 30, -30, 60, -60, 75, -75}) {
        const float y = yaw * 0.017453292f, p = pitch * 0.017453292f;
        const Vector3 d(std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y));
        views.push_back({float(yaw), float(pitch), -glm::dot(d, want)});
      }
    std::stable_sort(views.begin(), views.end(), [](const View& l, const View& r) { return l.score < r.score; });
    const float yaw0 = std::atan2(want.x, want.z) * 57.29578f;
    const float pitch0 = std::clamp(std::asin(std::clamp(want.y, -1.0f, 1.0f)) * 57.29578f, -75.0f, 75.0f);
    views.insert(views.begin(), View{yaw0, pitch0, -1});
    for (const View& v : views) {
      TurnCameraTo(v.yaw, v.pitch, byDrag);
      if (Reachable(a) && Reachable(b)) return true;
    }
    return false;
  }

  // One-finger drags moving by `delta` pixels in total, each starting low
  // on the screen, below the puzzle, where no knot is under the finger
  // (rotation only counts while no knot is selected).
  void DragFinger(Vector2 delta) {
    const auto saved = h->pointer;
    h->pointer = engine::Harness::Pointer::Touch;
    const int swipes = std::max(1, int(std::ceil(glm::length(delta) / 400.0f)));
    const Vector2 part = delta / float(swipes);
    for (int s = 0; s < swipes; ++s) {
      const Vector2 start(540 - part.x * 0.5f, 220 - std::min(0.0f, part.y));
      std::vector<Vector2> pts{start};
      const int steps = std::max(1, int(glm::length(part) / 40.0f));
      for (int i = 1; i <= steps; ++i) pts.push_back(start + part * (float(i) / float(steps)));
      h->Drag(pts);
    }
    h->pointer = saved;
  }

  // Draws colour c's solution line as a player would: strokes as long as
  // the next knot can be reached, turning the camera between strokes and
  // resuming from the line's last knot.
  void DrawSolution(int c, bool turnByDrag) {
    const std::vector<int> path = SolutionPath(c);
    size_t from = 0;
    int guard = 0;
    while (from + 1 < path.size()) {
      ASSERT_LT(guard++, 40) << "colour " << c << " could not be drawn past knot " << path[from];
      if (!Reachable(path[from]) || !Reachable(path[from + 1]))
        ASSERT_TRUE(FindView(path[from], path[from + 1], turnByDrag))
            << "no view shows knots " << path[from] << " and " << path[from + 1];
      std::vector<int> stroke{path[from]};
      size_t to = from + 1;
      while (to < path.size() && Reachable(path[to])) stroke.push_back(path[to++]);
      ASSERT_GE(stroke.size(), 2u) << "knot " << path[from + 1] << " stays out of reach";
      Stroke(stroke);
      from = to - 1;
    }
  }

  std::unique_ptr<engine::Harness> h;
  PlayScene ps;
};

inline PlaySceneOptions Generated(PuzzleShape shape, int size, int colors, bool unique = true) {
  PlaySceneOptions o;
  o.source = PuzzleSource::Generator;
  o.generator.shape = shape;
  o.generator.size = size;
  o.generator.colors = colors;
  o.generator.uniqueSolution = unique;
  return o;
}

}  // namespace knotwork::game::testing
