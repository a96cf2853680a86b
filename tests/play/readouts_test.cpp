// The play scene's read-outs and reactions: the colours read-out, the
// see-through fade of the other colours while one is drawn, the colouring
// count and the colouring sound.
#include <gtest/gtest.h>

#include "../game/play_scene_fixture.h"
#include "engine/rendering.h"
#include "engine/widgets.h"
#include "play/color_controller.h"
#include "play/colors_connected_text.h"
#include "play/knot_behaviour.h"
#include "play/mesh_connection.h"
#include "play/number_colorized_text.h"
#include "play/transparent_manager.h"
#include "rows_level.h"

namespace knotwork::game::testing {
namespace {

// Plays strokes on a loaded level and checks what the scene reports back: the label counting
// finished colours, the materials of knots and rods, the count of colourings and the plays of the
// sound. Input goes through the harness as presses, moves and releases, and the helpers then read
// the scene's objects. Most tests use the level from Rows, where each colour's solution is one row
// of four knots, so the expected numbers can be worked out from its drawing.
class ReadOuts : public PlaySceneTest {
 protected:
  const std::string& Label() { return ps.colorsConnectedLabel->text; }
  engine::MaterialRef KnotMaterial(int id) {
    return inst().knots[id]->GetComponent<engine::MeshRenderer>()->GetMaterial();
  }
  engine::MaterialRef RodMaterial(int a, int b) {
    // The two knots must be neighbours in the level: without a rod between them the lookup gives
    // null, which is dereferenced here.
    return dynamic_cast<MeshConnection*>(K(a)->GetConnectionToKnot(K(b)))->GetComponent<engine::MeshRenderer>()->GetMaterial();
  }
  engine::MaterialRef Normal(int c) { return ps.colors->colors[c]; }
  engine::MaterialRef SeeThrough(int c) { return ps.colors->transparentColors[c]; }
};

TEST_F(ReadOuts, ColoursConnectedCountsFinishedLines) {
  LoadLevel(Rows());
  EXPECT_EQ(Label(), "0/3 Colors");
  Stroke({0, 3, 6, 9});
  EXPECT_EQ(Label(), "1/3 Colors");
  Stroke({1, 4, 7});
  EXPECT_EQ(Label(), "1/3 Colors") << "an unfinished line does not count";
  h->Press(Screen(6));  // cutting red's line back counts at once
  EXPECT_EQ(Label(), "0/3 Colors");
  h->Release();
  // Red was cut back to 6, so one more step to 9 finishes it again; blue is completed in the same
  // way from 7.
  Stroke({6, 9});
  Stroke({7, 10});
  EXPECT_EQ(Label(), "2/3 Colors");
  Stroke({11, 8, 5, 2});  // drawn from the finish end: counted by its start end
  EXPECT_EQ(Label(), "3/3 Colors");
}

TEST_F(ReadOuts, ColoursConnectedThroughAGeneratedGame) {
  // A fixed seed makes the generated puzzle the same on each run.
  Random::Seed(515);
  Load(Generated(PuzzleShape::Plane, 5, 5));
  const int colors = list().MaxColor();
  // Two colours are drawn before the first count, and at least one has to remain for the loop
  // after it.
  ASSERT_GE(colors, 3);
  const std::string of = "/" + std::to_string(colors) + " Colors";
  EXPECT_EQ(Label(), "0" + of);
  DrawSolution(1, false);
  DrawSolution(2, false);
  EXPECT_EQ(Label(), "2" + of);
  for (int c = 3; c <= colors; ++c) DrawSolution(c, false);
  EXPECT_EQ(Label(), std::to_string(colors) + of);
}

TEST_F(ReadOuts, OtherColoursFadeWhileOneIsDrawn) {
  LoadLevel(Rows());
  Stroke({0, 3});
  Stroke({1, 4});
  ASSERT_EQ(ps.transparentManager->Knots().size(), 12u);
  // Four columns by three rows: 3 * 3 rods along the rows and 4 * 2 along the columns make 17.
  ASSERT_EQ(ps.transparentManager->Connections().size(), 17u);

  // Pressing is enough to start the fade; no knot has to be joined first.
  h->Press(Screen(2));  // green
  for (int k : {0, 3}) EXPECT_EQ(KnotMaterial(k), SeeThrough(1)) << k;
  for (int k : {1, 4}) EXPECT_EQ(KnotMaterial(k), SeeThrough(2)) << k;
  EXPECT_EQ(RodMaterial(0, 3), SeeThrough(1));
  EXPECT_EQ(RodMaterial(1, 4), SeeThrough(2));
  for (int k : {2, 11}) EXPECT_EQ(KnotMaterial(k), Normal(3)) << "the drawn colour stays opaque";
  EXPECT_EQ(KnotMaterial(6), Normal(0)) << "uncoloured objects are never touched";
  EXPECT_EQ(RodMaterial(3, 6), Normal(0));
  // A knot coloured now shows its normal material.
  h->MoveTo(Screen(5));
  EXPECT_EQ(KnotMaterial(5), Normal(3));
  EXPECT_EQ(RodMaterial(2, 5), Normal(3));

  h->Release();
  // Letting go brings back each object's own colour, not one common material.
  for (int k : {0, 3}) EXPECT_EQ(KnotMaterial(k), Normal(1));
  for (int k : {1, 4}) EXPECT_EQ(KnotMaterial(k), Normal(2));
  EXPECT_EQ(RodMaterial(0, 3), Normal(1));
  EXPECT_EQ(RodMaterial(1, 4), Normal(2));
  EXPECT_FALSE(inst().knots[0]->GetComponent<KnotBehaviour>()->transparent);
}

TEST_F(ReadOuts, EverythingColouredCanFadeAtOnce) {
  LoadLevel(Rows());
  Stroke({0, 3});
  // Works as a switch: the first call fades and the second restores. Knot 2 fades without a stroke
  // because end knots are coloured from the start, while 6 is still uncoloured and stays as it is.
  ps.transparentManager->ReverseColorsTransparent();
  EXPECT_TRUE(ps.transparentManager->Transparent());
  EXPECT_EQ(KnotMaterial(0), SeeThrough(1));
  EXPECT_EQ(KnotMaterial(2), SeeThrough(3));
  EXPECT_EQ(RodMaterial(0, 3), SeeThrough(1));
  EXPECT_EQ(KnotMaterial(6), Normal(0));
  ps.transparentManager->ReverseColorsTransparent();
  EXPECT_EQ(KnotMaterial(0), Normal(1));
}

TEST_F(ReadOuts, ColouringCountAgainstTheFewestNeeded) {
  LoadLevel(Rows());
  // Set before the object is activated, since the text is composed at that moment.
  ps.colorings->prefix = "Colourings ";
  Stroke({0, 3, 6});
  h->Press(Screen(0));  // starting afresh: 3 and 6 are uncoloured but stay counted
  h->Release();
  for (const auto& row : std::vector<std::vector<int>>{{0, 3, 6, 9}, {1, 4, 7, 10}, {2, 5, 8, 11}}) Stroke(row);
  // End knots add nothing to the count. The first stroke coloured 3 and 6, which makes 2, and the
  // three full rows colour two middle knots each, which makes 6 more.
  EXPECT_EQ(input().numberColorized, 2 + 6);
  ps.coloringsObject->SetActive(true);  // as the win screen would be
  // 12 knots, 3 colours: 6 colourings at the least.
  EXPECT_EQ(ps.coloringsObject->GetComponent<engine::Text>()->text, "Colourings 8/6");
  // Another stroke after the text has been composed must not change it.
  Stroke({1, 4});
  EXPECT_EQ(ps.coloringsObject->GetComponent<engine::Text>()->text, "Colourings 8/6") << "set once";
}

TEST_F(ReadOuts, EveryColouringAttemptPlaysTheSound) {
  LoadLevel(Rows());
  const uint64_t start = ps.blip->PlayCount();
  h->Press(Screen(0));
  EXPECT_EQ(ps.blip->PlayCount(), start) << "not on selection";
  h->MoveTo(Screen(3));
  h->MoveTo(Screen(4));  // blue's line is not in the way: 4 is uncoloured, a step
  h->MoveTo(Screen(7));
  h->Release();
  // One play for each of the knots 3, 4 and 7; the press on 0 and the release add none.
  EXPECT_EQ(ps.blip->PlayCount(), start + 3);
}

}  // namespace
}  // namespace knotwork::game::testing
