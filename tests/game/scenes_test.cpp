// The play scene as the desktop and browser mains load it: registered by
// build index, its generator set from the command line's shape, size and
// colours, the whole puzzle in view.
#include <gtest/gtest.h>

#include <chrono>

#include "core/log.h"
#include "core/random.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/harness.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "game/play_scene.h"
#include "settings/preference_keys.h"
#include "game/puzzle_maker.h"
#include "game/scenes.h"
#include "settings/preference_keys.h"
#include "play/color_controller.h"
#include "play/i_knot.h"
#include "play/knot_list_instantiator.h"
#include "play/mesh_connection.h"
#include "play/static_level_dat.h"

namespace knotwork::game {
namespace {

// Checks the play scene from three sides: the parsing of shape names, a generated puzzle on each
// of nine shapes, and the default look. The shape test writes its options into the settings behind
// PlaySceneSettings(), loads the registered scene, and reads the result through CurrentPlayScene()
// only after the maker has finished. Those settings and StaticLevelDat outlive a test, so the
// fixture resets both after each case. The look test hands its own options and PlayScene to
// SetUpPlayScene instead, and does not touch the shared settings.
TEST(PuzzleShapeNames, ReadAsTheCommandLineWritesThem) {
  struct Case {
    const char* name;
    bool known;
    PuzzleShape shape;
  } cases[] = {
      {"plane", true, PuzzleShape::Plane},   {"cube", true, PuzzleShape::Cube},
      {"cuboid", true, PuzzleShape::Cuboid}, {"torus", true, PuzzleShape::Torus},
      {"sphere", true, PuzzleShape::Sphere}, {"ball", true, PuzzleShape::Sphere},
      {"prism", true, PuzzleShape::Prisma},  {"prisma", true, PuzzleShape::Prisma},
      {"cylinder", true, PuzzleShape::Cylinder}, {"pyramid", true, PuzzleShape::Pyramid},
      {"octahedron", true, PuzzleShape::Octahedron}, {"Cube", false, PuzzleShape::Plane},
      {"", false, PuzzleShape::Plane},
  };
  for (const Case& c : cases) {
    PuzzleShape s = PuzzleShape::Plane;
    EXPECT_EQ(ParsePuzzleShape(c.name, s), c.known) << c.name;
    // The shape in the two unknown rows is only a filler: what a failed parse leaves in s is not
    // checked.
    if (c.known) {
      EXPECT_EQ(s, c.shape) << c.name;
      PuzzleShape back = PuzzleShape::Plane;
      // The round trip compares shapes, not spellings, because two names can stand for one shape:
      // "ball" gives Sphere, and whatever name Sphere has must parse to Sphere again.
      EXPECT_TRUE(ParsePuzzleShape(PuzzleShapeName(s), back));
      EXPECT_EQ(back, s);
    }
  }
}

// One row of the suite: what the generator is asked for and whether a surface mesh must result.
// The colour count is a request; the test holds the list's highest colour only between 2 and the
// last material.
struct ShapeCase {
  PuzzleShape shape;
  int size;
  int colors;
  bool solid;  // has a surface mesh that hides the far side
};

class EveryShape : public ::testing::TestWithParam<ShapeCase> {
 protected:
  // Runs after a failed ASSERT as well, so the options and level of one shape cannot leak into the
  // next test of the same process.
  void TearDown() override {
    PlaySceneSettings() = PlaySceneOptions{};
    StaticLevelDat::Clear();
  }
};

TEST_P(EveryShape, LoadsAGeneratedPuzzleInView) {
  const ShapeCase& c = GetParam();
  // Seeded before the scene loads, so that generation starts from the same random state on each
  // run.
  Random::Seed(4242);
  LogCapture log;
  engine::Harness h({1080, 1920});
  // A player who has answered the statistics question: an open question
  // keeps the analytics start-up failing, which is not what this test is about.
  h.GetEngine().Preferences().SetInt(prefs::kAnalyticsConsent, 1);
  RegisterScenes(h.GetEngine());
  PlaySceneOptions& o = PlaySceneSettings();
  // Start from the defaults and change three fields, so nothing set earlier can steer this load.
  o = PlaySceneOptions{};
  o.generator.shape = c.shape;
  o.generator.size = c.size;
  o.generator.colors = c.colors;
  h.LoadScene(kPlaySceneBuildIndex);
  h.Step();
  PlayScene& ps = CurrentPlayScene();
  ASSERT_NE(ps.maker, nullptr);
  // The checks below need a finished puzzle, so a failed generation ends the test here. One more
  // frame passes before the list is read from the instantiator.
  ASSERT_TRUE(ps.maker->WaitUntilMade());
  h.Step();
  ASSERT_NE(ps.instantiator, nullptr);
  ASSERT_NE(ps.instantiator->list, nullptr) << PuzzleShapeName(c.shape);
  const KnotLIst& list = *ps.instantiator->list;
  EXPECT_GE(list.MaxColor(), 2);
  // Strictly less, because colours index the materials directly and slot 0 is the grey one: a
  // highest colour of 4 needs slots 0 to 4, five materials.
  EXPECT_LT(list.MaxColor(), static_cast<int>(ps.colors->colors.size())) << "every colour has a material";
  EXPECT_EQ(ps.colors->colors.size(), ps.colors->transparentColors.size());
  // The mesh must be missing exactly where the row says so, on the plane and the sphere. The
  // collider has to hold the same mesh, or none along with it.
  EXPECT_EQ(ps.surfaceMesh->Mesh() != nullptr, c.solid);
  EXPECT_EQ(ps.surfaceCollider->Mesh(), ps.surfaceMesh->Mesh());
  // The whole puzzle is on screen, in front of the camera.
  for (size_t k = 0; k < list.knots.size(); ++k) {
    // Viewport coordinates run from 0 to 1 across the view, so the limits keep each knot's
    // position 2% away from the edges. The depth is checked too, since a point behind the camera
    // can also project to x and y inside that range.
    const Vector3 v = ps.camera->WorldToViewportPoint(ps.instantiator->KnotPosition(static_cast<int>(k)));
    EXPECT_GT(v.z, ps.camera->nearClipPlane);
    EXPECT_TRUE(v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f) << "knot " << k << " at " << v.x << "," << v.y;
  }
  // Knots can be touched, rods cannot (a drag over a rod reaches the knot
  // behind it).
  for (engine::SceneObject* obj : ps.puzzleParent->Children()) {
    const bool knot = obj->GetComponent<IKnot>() != nullptr;
    EXPECT_EQ(obj->GetComponent<engine::Collider>() != nullptr, knot);
    // A child is either a knot or a connection; anything else under the puzzle's parent fails
    // here.
    if (!knot) EXPECT_NE(obj->GetComponent<MeshConnection>(), nullptr);
  }
  // Logged errors are accepted only when the log also holds "not with full color". The streamed
  // front() is evaluated only when the check fails, and then the list has at least one entry.
  EXPECT_TRUE(log.Errors().empty() || log.Contains("not with full color")) << log.Errors().front();
}

// The last argument names each case after its shape. Test names within a suite must be unique, so
// a second row with the same shape would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EveryShape,
    ::testing::Values(ShapeCase{PuzzleShape::Plane, 4, 3, false}, ShapeCase{PuzzleShape::Cube, 3, 4, true},
                      ShapeCase{PuzzleShape::Cuboid, 3, 4, true}, ShapeCase{PuzzleShape::Torus, 4, 6, true},
                      ShapeCase{PuzzleShape::Sphere, 2, 4, false}, ShapeCase{PuzzleShape::Prisma, 3, 4, true},
                      ShapeCase{PuzzleShape::Cylinder, 3, 3, true}, ShapeCase{PuzzleShape::Pyramid, 3, 4, true},
                      ShapeCase{PuzzleShape::Octahedron, 3, 5, true}),
    [](const auto& info) { return std::string(PuzzleShapeName(info.param.shape)); });

TEST(PlaySceneSetUp, TheDefaultLookReadsWellOnADarkBackground) {
  engine::Harness h;
  PlayScene ps;
  PlaySceneOptions o;
  o.source = PuzzleSource::Generator;
  o.generator.shape = PuzzleShape::Plane;
  o.generator.size = 3;
  o.generator.colors = 2;
  // The set-up runs when the scene loads, not here, and it holds o and ps by reference, so both
  // must still be alive when LoadScene is called.
  h.RegisterScene(kPlaySceneBuildIndex, "Play", [&](engine::Scene& s) { SetUpPlayScene(s, o, &ps); });
  h.LoadScene(kPlaySceneBuildIndex);
  const engine::Color bg = ps.camera->backgroundColor;
  EXPECT_LT(bg.r + bg.g + bg.b, 0.5f);
  const engine::Color grey = ps.colors->colors[0]->color;
  EXPECT_NEAR(grey.r, grey.g, 0.05f);
  EXPECT_NEAR(grey.g, grey.b, 0.05f);
  // Slot 0 is the grey checked above, so the brightness and distance rules start at colour 1.
  for (size_t c = 1; c < ps.colors->colors.size(); ++c) {
    const engine::Color col = ps.colors->colors[c]->color;
    EXPECT_GT(std::max({col.r, col.g, col.b}), 0.5f) << "bright enough, colour " << c;
    EXPECT_TRUE(ps.colors->transparentColors[c]->seeThrough);
    EXPECT_LT(ps.colors->transparentColors[c]->color.a, 0.5f);
    // Each colour is compared with the ones before it, so a pair is measured once; from colour 13
    // on the distance is no longer required. It is the straight-line distance in RGB: a difference
    // of 0.2 in two channels gives about 0.28 and passes, 0.2 in one channel fails.
    for (size_t d = 1; d < c && c < 13; ++d) {
      const engine::Color other = ps.colors->colors[d]->color;
      EXPECT_GT(glm::length(Vector3(col) - Vector3(other)), 0.25f) << "colours " << c << " and " << d << " apart";
    }
  }
  EXPECT_TRUE(ps.surfaceMaterial->seeThrough);
  ASSERT_NE(ps.light, nullptr);
  EXPECT_EQ(ps.light->kind, engine::LightKind::Directional);
  EXPECT_EQ(ps.knotTemplate->GetComponent<engine::MeshHolder>()->Mesh(), engine::primitives::Sphere());
  EXPECT_EQ(ps.rodTemplate->GetComponent<engine::MeshHolder>()->Mesh(), engine::primitives::Rod());
  h.Step();
  ASSERT_NE(ps.music, nullptr);
  EXPECT_TRUE(ps.music->loop);
  EXPECT_TRUE(ps.music->IsPlaying()) << "the music starts with the scene";
  EXPECT_LT(ps.music->volume, ps.blip->volume) << "music stays under the colouring blip";
}

}  // namespace
}  // namespace knotwork::game
