// The play interface around the puzzle on an upright phone (390 x 844
// points at 3 pixels each) and in the desktop window (540 x 960): no
// read-out sits under a control, and the puzzle as the game fits it keeps
// clear of every control from whichever side it is turned to.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/widgets.h"
#include "game/build_indices.h"
#include "game/play_interface.h"
#include "generation/recipe.h"
#include "play_scene_fixture.h"

namespace knotwork::game::testing {
namespace {

// The size is in pixels and ratio is pixels per point, so the phone's 1170 x 2532 at 3 gives 390 x
// 844 points. Open() passes both to the harness.
struct Display {
  const char* name;
  Vector2Int size;
  float ratio;
};
// googletest finds this by argument-dependent lookup and prints the name in failure messages in
// place of the raw bytes.
void PrintTo(const Display& d, std::ostream* os) { *os << d.name; }
constexpr Display kDisplays[] = {{"Phone", {1170, 2532}, 3}, {"Desktop", {540, 960}, 1}};

// Takes corners 0 and 2 as the lowest and highest points, which holds for a rectangle that is
// neither turned nor mirrored. The result is compared directly with WorldToScreenPoint(), so both
// must be in screen pixels.
engine::Rect ScreenRect(const engine::Component* c) {
  Vector3 k[4];
  c->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
  return {k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
}

// The comparisons are strict, so rectangles that only share an edge do not meet: one spanning 0 to
// 10 and one starting at 10 fail 10 < 10.
bool Meet(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// How far a disc reaches into a rectangle (negative: clear of it).
float Reach(Vector2 centre, float radius, const engine::Rect& r) {
  // The gap to the nearest side, or 0 while the centre lies between the two. For a rectangle from
  // x 100 to 150 and a centre at x 90 it is 10; with no vertical gap, a disc of radius 8 then
  // reaches -2.
  const float dx = std::max({r.x - centre.x, 0.0f, centre.x - (r.x + r.width)});
  const float dy = std::max({r.y - centre.y, 0.0f, centre.y - (r.y + r.height)});
  return radius - std::hypot(dx, dy);
}

class PlayLayout : public PlaySceneTest {
 protected:
  // Stands in for the fixture's Load(), which has a fixed screen size and registers no menu. The
  // pixel ratio is set before the scene is loaded, so the scene's set-up already runs with it.
  void Open(const Display& screen, const PlaySceneOptions& options) {
    h = std::make_unique<engine::Harness>(screen.size);
    h->GetEngine().SetPixelRatio(screen.ratio);
    // With a menu to go back to, as in the game: the back control shows.
    h->RegisterScene(kMainMenuBuildIndex, "Menu", [](engine::Scene&) {});
    h->RegisterScene(kPlaySceneBuildIndex, "Play", [this, options](engine::Scene& s) { SetUpPlayScene(s, options, &ps); });
    h->LoadScene(kPlaySceneBuildIndex);
    h->Step();
    WaitForPuzzle();
  }

  // The controls on screen, by name.
  std::vector<std::pair<std::string, engine::Rect>> Controls() {
    const PlayInterface& pi = CurrentPlayInterface();
    std::vector<std::pair<std::string, engine::Rect>> out;
    // A null or inactive control is left out silently. Both tests therefore assert a count of
    // five, or a hidden button would pass unchecked.
    for (const engine::Component* c : std::initializer_list<const engine::Component*>{
             ps.optionsScreen.gear, pi.backButton, pi.hintButton, pi.undoButton, pi.restartButton})
      if (c && c->Object()->ActiveInHierarchy()) out.emplace_back(c->Object()->Name(), ScreenRect(c));
    return out;
  }
};

class ReadOutsOfAStoredLevel : public PlayLayout, public ::testing::WithParamInterface<Display> {};

TEST_P(ReadOutsOfAStoredLevel, SitUnderNoControl) {
  KnotLIst l = KnotLIst::CreatePlane(3, 3, 2);
  l.colors.assign(l.knots.size(), 0);
  // One line of colour 1 runs from knot 0 through knot 1 to knot 2. Each direction entry holds a
  // connection, and -1 marks a knot with no next one.
  l.colors[0] = l.colors[2] = 1;
  l.direction.assign(l.knots.size(), -1);
  l.direction[0] = l.FindConnectionTo(0, 1);
  l.direction[1] = l.FindConnectionTo(1, 2);
  // The level must be in place before Open() builds the scene from it; the fixture's TearDown()
  // clears it again.
  StaticLevelDat::Clear();
  StaticLevelDat::level = "Cube_7";
  StaticLevelDat::list = std::make_shared<KnotLIst>(l);
  PlaySceneOptions options;
  options.source = PuzzleSource::Level;
  Open(GetParam(), options);
  const PlayInterface& pi = CurrentPlayInterface();
  ASSERT_NE(pi.levelName, nullptr);
  EXPECT_EQ(pi.levelName->text, "Level 7");
  const auto controls = Controls();
  ASSERT_EQ(controls.size(), 5u);
  for (const engine::Text* t : {pi.levelName, pi.levelLabel, pi.levelCaption}) {
    ASSERT_NE(t, nullptr);
    for (const auto& [name, rect] : controls)
      EXPECT_FALSE(Meet(ScreenRect(t), rect)) << t->Object()->Name() << " \"" << t->text << "\" under " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ReadOutsOfAStoredLevel, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
  Display screen;
  std::string shape;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.shape << " on " << c.screen.name; }

class FittedPuzzle : public PlayLayout, public ::testing::WithParamInterface<FitCase> {};

// Every shape at its usual size, seen from all round at the fit: no knot
// as drawn reaches a control.
TEST_P(FittedPuzzle, KeepsClearOfEveryControlFromEverySide) {
  const FitCase& c = GetParam();
  const ShapeOffer* offer = FindShapeOffer(c.shape);
  ASSERT_NE(offer, nullptr);
  PuzzleShape shape;
  ASSERT_TRUE(ParsePuzzleShape(c.shape, shape));
  Random::Seed(77);
  // The last argument drops the demand for a single solution, as only where the knots are drawn
  // matters here.
  Open(c.screen, Generated(shape, offer->defaultSize, offer->DefaultColors(offer->defaultSize), false));
  ASSERT_FALSE(ps.instantiator->knots.empty());
  const auto controls = Controls();
  ASSERT_EQ(controls.size(), 5u);
  for (int yaw = 0; yaw < 360; yaw += 30)
    for (int pitch : {-75, -40, 0, 25, 40, 75}) {
      const float y = yaw * 0.017453292f, p = pitch * 0.017453292f;
      // Yaw 0 at pitch 0 gives (0, 0, -1), the side LoadLevel() looks from, whereas TurnCameraTo()
      // measures yaw from +z. LookFrom() keeps the camera's distance, so the fit made at loading
      // is what all 72 views test.
      LookFrom(Vector3(std::cos(p) * std::sin(y), std::sin(p), -std::cos(p) * std::cos(y)));
      for (engine::SceneObject* k : ps.instantiator->knots) {
        const Vector3 w = k->transform.Position();
        const Vector3 at = ps.camera->WorldToScreenPoint(w);
        // A point half the knot's width along the camera's right. Its distance on screen from the
        // centre is the drawn radius, whichever way the camera faces.
        const Vector3 edge =
            ps.camera->WorldToScreenPoint(w + ps.camera->GetTransform().Right() * (0.5f * k->transform.LossyScale().x));
        const float radius = glm::length(Vector2(edge) - Vector2(at));
        for (const auto& [name, rect] : controls)
          ASSERT_LT(Reach(Vector2(at), radius, rect), 0) << "from yaw " << yaw << ", pitch " << pitch << " a knot at ("
                                                         << at.x << ", " << at.y << ") reaches under " << name;
      }
    }
}

// Built from ShapeOffers(), so a newly offered shape is tested on both displays with no change
// here.
std::vector<FitCase> FitCases() {
  std::vector<FitCase> out;
  for (const Display& s : kDisplays)
    for (const ShapeOffer& o : ShapeOffers()) out.push_back({s, o.shape});
  return out;
}

// The shape's string becomes part of the test name, so it must hold only characters googletest
// accepts there, and each pair must be unique.
INSTANTIATE_TEST_SUITE_P(Shapes, FittedPuzzle, ::testing::ValuesIn(FitCases()),
                         [](const auto& info) { return info.param.shape + info.param.screen.name; });

}  // namespace
}  // namespace knotwork::game::testing
