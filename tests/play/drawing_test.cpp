// The drawing rules, played through the play scene with real frames and
// real input snapshots on a small stored level of three rows (rows_level.h).
#include <gtest/gtest.h>

#include "../game/play_scene_fixture.h"
#include "rows_level.h"
#include "engine/collider.h"
#include "play/i_connection.h"
#include "play/i_line.h"
#include "play/game_controller.h"
#include "play/mesh_connection.h"

namespace knotwork::game::testing {
namespace {

// Plays pointer strokes on a level of twelve knots, where ids along a row differ by three, and
// checks what becomes of knots, rods and lines. Start loads the level and then subscribes to four
// input events, whose handlers fill the counters and id lists the tests read. Start has to run
// before any knot or input is looked up, because these belong to the loaded scene. The tests drive
// the harness pointer or call the input directly, then compare lines as plain id lists. The
// parameterized fixtures repeat the same strokes for both pointers and for the settings that allow
// cutting.
class Drawing : public PlaySceneTest {
 protected:
  void Start(PlaySceneOptions options = {}, engine::Harness::Pointer pointer = engine::Harness::Pointer::Mouse,
             engine::MeshRef mesh = nullptr) {
    // Loading comes before the subscriptions, so whatever is raised while the level loads is not
    // counted.
    LoadLevel(Rows(), std::move(mesh), std::move(options), pointer);
    subs.push_back(input().onLineFinished.Subscribe([this](std::shared_ptr<ILine>) { ++finished; }));
    subs.push_back(input().onKnotColorized.Subscribe([this] { ++attempts; }));
    subs.push_back(input().onKnotSelected.Subscribe([this](IKnot* k) { selected.push_back(k->Id()); }));
    subs.push_back(input().onKnotDeselected.Subscribe([this](IKnot* k) { deselected.push_back(k->Id()); }));
  }

  // A null line gives an empty list, so a knot without a line compares unequal to one whose line
  // holds only itself, such as [0].
  std::vector<int> Ids(const std::shared_ptr<ILine>& line) {
    std::vector<int> out;
    if (line)
      for (IKnot* k : line->Knots()) out.push_back(k->Id());
    return out;
  }
  std::vector<int> LineOf(int id) { return Ids(K(id)->Line()); }
  // The callers use the result without a null check, so a and b have to be neighbours joined by a
  // MeshConnection.
  MeshConnection* Rod(int a, int b) {
    return dynamic_cast<MeshConnection*>(K(a)->GetConnectionToKnot(K(b)));
  }
  // Every pair of consecutive knots of the line is joined by the line's
  // connection at the same place.
  void ExpectConnectionsFollowKnots(int id) {
    const auto& line = K(id)->Line();
    ASSERT_NE(line, nullptr);
    // A line of n knots has n - 1 connections: 0, 3, 6, 9 has three. This is asserted first
    // because the loop uses knot positions to index the connections. A failed assertion leaves
    // only this helper; the calling test runs on.
    ASSERT_EQ(line->Connections().size() + 1, line->Knots().size());
    for (size_t i = 0; i + 1 < line->Knots().size(); ++i)
      EXPECT_EQ(line->Connections()[i], line->Knots()[i]->GetConnectionToKnot(line->Knots()[i + 1])) << "step " << i;
  }

  // attempts counts onKnotColorized, which is raised for refused colourings too, so it can run
  // ahead of numberColorized.
  int finished = 0, attempts = 0;
  std::vector<int> selected, deselected;
  // Declared last and so destroyed first, before the counters and lists that the handlers write
  // to.
  std::vector<Subscription> subs;
};

class DrawingByPointer : public Drawing, public ::testing::WithParamInterface<engine::Harness::Pointer> {};

TEST_P(DrawingByPointer, EndToEndColoursTheKnotsAndFinishesTheLineOnce) {
  Start({}, GetParam());
  Stroke({0, 3, 6, 9});
  EXPECT_EQ(K(3)->Color(), 1);
  EXPECT_EQ(K(6)->Color(), 1);
  // Four knots are passed, but the ends 0 and 9 have their colour from the start, so only 3 and 6
  // count.
  EXPECT_EQ(input().numberColorized, 2);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(input().Last(), nullptr) << "reaching the other end ends the stroke";
  EXPECT_FALSE(input().Selected()) << "released";
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6, 9}));
  EXPECT_TRUE(K(0)->Line()->Finished());
  EXPECT_EQ(K(9)->Line(), K(0)->Line());
  ExpectConnectionsFollowKnots(0);
  for (auto [a, b] : {std::pair{0, 3}, {3, 6}, {6, 9}}) {
    EXPECT_EQ(Rod(a, b)->Color, 1);
    // The rod starts 0.2 wide, and colouring multiplies that by 1.15, giving 0.23.
    EXPECT_FLOAT_EQ(Rod(a, b)->GetTransform().LocalScale().x, 0.2f * 1.15f) << "a coloured rod is drawn wider";
  }
  EXPECT_EQ(Rod(1, 4)->Color, 0);
  EXPECT_EQ(selected, std::vector<int>{0});
  // The event carries the knot the stroke had reached, not the one where it was pressed.
  EXPECT_EQ(deselected, std::vector<int>{9});
}

// The generator turns the pointer kind into a readable test name suffix.
INSTANTIATE_TEST_SUITE_P(MouseAndTouch, DrawingByPointer,
                         ::testing::Values(engine::Harness::Pointer::Mouse, engine::Harness::Pointer::Touch),
                         [](const auto& info) { return info.param == engine::Harness::Pointer::Mouse ? "Mouse" : "Touch"; });

// Frames that hit no knot must leave the stroke alive, so line, count and the single finish match
// those of the fast stroke.
TEST_F(Drawing, ASlowDragThroughTheGapsDrawsTheSameLine) {
  Start({}, engine::Harness::Pointer::Touch);
  Stroke({0, 3, 6, 9}, 5);  // five frames per step, most of them between knots
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6, 9}));
  EXPECT_EQ(input().numberColorized, 2);
  EXPECT_EQ(finished, 1);
}

TEST_F(Drawing, PressingAnUncolouredKnotSelectsNothing) {
  Start();
  // Knot 3 is no end knot and still has colour 0, so the press starts no stroke and the move to 6
  // has nothing to extend.
  Stroke({3, 6});
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(K(6)->Color(), 0);
  EXPECT_EQ(attempts, 0);
}

TEST_F(Drawing, PressingInTheMiddleResumesFromThere) {
  Start();
  Stroke({0, 3, 6, 9});
  // The press cuts behind the pressed knot: [0, 3, 6, 9] becomes [0, 3], and 3 turns into the knot
  // the next step starts from.
  h->Press(Screen(3));
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3}));
  EXPECT_EQ(K(6)->Color(), 0);
  EXPECT_EQ(K(9)->Line(), nullptr);
  EXPECT_EQ(K(9)->Color(), 1) << "end knots keep their colour";
  EXPECT_EQ(Rod(3, 6)->Color, 0);
  EXPECT_EQ(Rod(6, 9)->Color, 0);
  EXPECT_EQ(input().Last(), K(3));
  h->MoveTo(Screen(6));
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6}));
  h->Release();
  // The first stroke coloured 3 and 6, and the resumed one coloured 6 again: 2 + 1 = 3.
  EXPECT_EQ(input().numberColorized, 3) << "colouring 6 again counts; cutting never lowers the count";
  ExpectConnectionsFollowKnots(0);
}

TEST_F(Drawing, PressingTheEndKnotAgainStartsAfresh) {
  Start();
  Stroke({0, 3});
  ASSERT_EQ(LineOf(0), (std::vector<int>{0, 3}));
  // Holding the old line keeps it alive, so the new line can't get the same address and make the
  // inequality check below meaningless.
  const std::shared_ptr<ILine> old = K(0)->Line();
  h->Press(Screen(0));
  EXPECT_EQ(K(3)->Color(), 0);
  EXPECT_EQ(K(3)->Line(), nullptr);
  EXPECT_EQ(Rod(0, 3)->Color, 0);
  EXPECT_EQ(LineOf(0), std::vector<int>{0});
  EXPECT_NE(K(0)->Line(), old) << "a new line";
  h->Release();
}

TEST_F(Drawing, ReachingTheOtherHalfJoinsIntoOneFinishedLine) {
  Start();
  // This leaves a released half line that starts at the far end; the stroke from 0 will meet it at
  // 6.
  Stroke({9, 6});
  ASSERT_EQ(LineOf(9), (std::vector<int>{9, 6}));
  h->Press(Screen(0));
  h->MoveTo(Screen(3));
  h->MoveTo(Screen(6));
  // The joined line runs from 0, so the half stored as [9, 6] now appears in reverse.
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6, 9}));
  EXPECT_TRUE(K(0)->Line()->Finished());
  EXPECT_EQ(K(9)->Line(), K(0)->Line());
  EXPECT_EQ(K(6)->Line(), K(0)->Line());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(input().Last(), nullptr) << "a joined line is finished: the stroke ends";
  ExpectConnectionsFollowKnots(0);
  // Moving on from the joint draws nothing past the far end.
  h->MoveTo(Screen(7));
  h->Release();
  EXPECT_EQ(K(7)->Color(), 0);
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6, 9}));
  // Each half coloured one knot, 6 and then 3. Meeting the other half at 6 adds nothing to the
  // count.
  EXPECT_EQ(input().numberColorized, 2);
  // One finished row is not enough, as the other two colours have no line yet.
  EXPECT_FALSE(inst().AllLinesConnected());

  // Cutting the joined line from its middle uncolours exactly what is cut.
  h->Press(Screen(3));
  h->Release();
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3}));
  EXPECT_EQ(Rod(0, 3)->Color, 1);
  EXPECT_EQ(Rod(3, 6)->Color, 0);
  EXPECT_EQ(Rod(6, 9)->Color, 0);
  EXPECT_EQ(K(6)->Color(), 0);
}

TEST_F(Drawing, ReachingTheOtherEndKnotWithItsOwnLineRaisesFinishedTwice) {
  Start();
  h->Tap(Screen(9));  // 9 now has a line of its own: [9]
  ASSERT_EQ(LineOf(9), std::vector<int>{9});
  Stroke({0, 3, 6, 9});
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6, 9}));
  // In the end-to-end test, where 9 has no line of its own, the same stroke raises the event once.
  // A listener therefore can't take the number of events as the number of finished lines.
  EXPECT_EQ(finished, 2);
  ExpectConnectionsFollowKnots(0);
}

TEST_F(Drawing, MovingBackOverTheOwnLineDoesNothing) {
  Start();
  h->Press(Screen(0));
  h->MoveTo(Screen(3));
  h->MoveTo(Screen(6));
  // Taken when the line is already [0, 3, 6], so only the steps back are measured.
  const int before = attempts;
  h->MoveTo(Screen(3));
  h->MoveTo(Screen(0));
  EXPECT_EQ(attempts, before) << "no colouring attempt";
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6}));
  // The stroke's last knot stays 6 although the pointer is back over 0, so the line is not
  // shortened by going back.
  EXPECT_EQ(input().Last(), K(6));
  EXPECT_EQ(K(3)->Color(), 1);
  h->Release();
}

struct OtherColourCase {
  const char* name;
  bool allowDestroying;  // the designer's default
  int storedPreference;  // -1: none stored
  // The expected result: a stored preference wins, otherwise the default holds. Default false with
  // 1 stored gives true.
  bool cuts;
};

class OtherColour : public Drawing, public ::testing::WithParamInterface<OtherColourCase> {
 protected:
  void StartCase() {
    PlaySceneOptions o;
    o.allowDestroyingOfLines = GetParam().allowDestroying;
    // The stored preference is read on start: write it before the first frame.
    o.extend = [pref = GetParam().storedPreference](engine::Scene& s, PlayScene&) {
      // With -1 the key stays unwritten, which leaves the designer's default in force.
      if (pref >= 0) s.GetEngine().Preferences().SetInt("AllowDestroyingOfLines", pref);
    };
    Start(o);
  }
};

TEST_P(OtherColour, CrossingItsLineCutsItOnlyWhenAllowed) {
  StartCase();
  EXPECT_EQ(input().allowDestroyingOfLines, GetParam().cuts);
  Stroke({0, 3, 6});
  // Knot 1 is the end knot of colour 2, whose row runs beside red's.
  h->Press(Screen(1));
  h->MoveTo(Screen(4));
  h->MoveTo(Screen(3));  // a knot in the middle of red's line
  if (GetParam().cuts) {
    EXPECT_EQ(LineOf(0), std::vector<int>{0}) << "red's line is cut just before the knot";
    EXPECT_EQ(K(6)->Color(), 0);
    EXPECT_EQ(Rod(0, 3)->Color, 0);
    EXPECT_EQ(Rod(3, 6)->Color, 0);
    EXPECT_EQ(K(3)->Color(), 2);
    EXPECT_EQ(LineOf(1), (std::vector<int>{1, 4, 3}));
    EXPECT_EQ(Rod(4, 3)->Color, 2);
    // Red coloured 3 and 6, the second colour 4 and 3. Cutting red's line takes nothing off the
    // total.
    EXPECT_EQ(input().numberColorized, 2 + 2);
    ExpectConnectionsFollowKnots(1);
  } else {
    EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(K(3)->Color(), 1);
    EXPECT_EQ(LineOf(1), (std::vector<int>{1, 4}));
    // The refused step leaves 4 as the last knot, so the stroke is still alive and ends at its
    // last accepted knot.
    EXPECT_EQ(input().Last(), K(4));
    // Red coloured 3 and 6, while the second colour got only as far as 4.
    EXPECT_EQ(input().numberColorized, 2 + 1);
  }
  h->Release();
}

TEST_P(OtherColour, ItsEndKnotIsNeverEntered) {
  StartCase();
  h->Press(Screen(1));
  // Read after the press, so the difference below covers the step onto 0 alone.
  const int before = attempts;
  h->MoveTo(Screen(0));  // red's end knot, a neighbour of 1
  EXPECT_EQ(K(0)->Color(), 1);
  EXPECT_EQ(K(0)->Line(), nullptr);
  EXPECT_EQ(LineOf(1), std::vector<int>{1});
  EXPECT_EQ(input().Last(), K(1));
  // Only with crossing allowed does the step get as far as a colouring
  // attempt (refused, but announced).
  EXPECT_EQ(attempts - before, GetParam().cuts ? 1 : 0);
  h->Release();
}

// The first two cases store nothing and follow the default; the last two store its opposite and
// follow the store.
INSTANTIATE_TEST_SUITE_P(Settings, OtherColour,
                         ::testing::Values(OtherColourCase{"Off", false, -1, false}, OtherColourCase{"On", true, -1, true},
                                           OtherColourCase{"StoredOnBeatsDefaultOff", false, 1, true},
                                           OtherColourCase{"StoredOffBeatsDefaultOn", true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drawing, LockedKnotsIgnoreEverything) {
  Start();
  K(3)->SetLocked(true);
  Stroke({0, 3, 6});
  EXPECT_EQ(K(3)->Color(), 0);
  // The locked 3 is refused, and 6 is no neighbour of 0, so the stroke can't jump over the gap and
  // the line keeps its end knot only.
  EXPECT_EQ(LineOf(0), std::vector<int>{0});
  K(3)->Colorize(2);
  EXPECT_EQ(K(3)->Color(), 0) << "a locked knot keeps its colour";

  K(1)->SetLocked(true);
  h->Press(Screen(1));
  EXPECT_EQ(input().Last(), nullptr) << "a locked end knot cannot be selected";
  h->MoveTo(Screen(4));
  h->Release();
  EXPECT_EQ(K(4)->Color(), 0);

  // Locking a knot in the middle of a line keeps it out of every change.
  K(3)->SetLocked(false);
  Stroke({0, 3, 6});
  K(3)->SetLocked(true);
  const int before = attempts;
  // Called directly, without a pointer. Other refusals are still announced, but here not even the
  // event is raised.
  input().ColorizeKnot(K(3));
  EXPECT_EQ(attempts, before) << "no event for a locked knot";
  EXPECT_EQ(K(3)->Color(), 1);
}

TEST_F(Drawing, KnotsBehindTheSurfaceCannotBeDrawnOnto) {
  // A plate in front of the right half (x > 0): knots 6 to 11 lie behind it.
  auto plate = std::make_shared<MeshData>();
  plate->SetVertices({{0.2f, -4, -1.2f}, {5, -4, -1.2f}, {5, 4, -1.2f}, {0.2f, 4, -1.2f}});
  // Two triangles sharing the diagonal from corner 0 to corner 2 make up the rectangle.
  plate->SetTriangles({0, 1, 2, 0, 2, 3});
  Start({}, engine::Harness::Pointer::Mouse, plate);
  ASSERT_EQ(ps.surfaceCollider->Mesh(), plate) << "the level source shows the level's mesh as the collider";
  Stroke({0, 3, 6});
  // The step onto 6 is refused because the plate hides it, so the line ends at 3, the last knot in
  // the open left half.
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3}));
  EXPECT_EQ(K(6)->Color(), 0);
  // Selection reaches through: a coloured knot behind the plate is found.
  h->Press(Screen(9));
  EXPECT_EQ(input().Last(), K(9));
  h->Release();
}

TEST_F(Drawing, VisibilityIsTestedOncePerSelection) {
  auto plate = std::make_shared<MeshData>();
  plate->SetVertices({{0.2f, -4, -1.2f}, {5, -4, -1.2f}, {5, 4, -1.2f}, {0.2f, 4, -1.2f}});
  plate->SetTriangles({0, 1, 2, 0, 2, 3});
  PlaySceneOptions o;
  o.extend = [](engine::Scene&, PlayScene& p) { p.input->OnlyVisibleKnots = true; };
  Start(o, engine::Harness::Pointer::Mouse, plate);
  h->Press(Screen(0));
  // The cache has one entry per knot, indexed by knot id.
  ASSERT_EQ(input().VisibleKnots().size(), 12u);
  EXPECT_TRUE(input().IsVisible(3));
  EXPECT_FALSE(input().IsVisible(6));
  // The queries above filled these entries: 1 stands for visible, -1 for hidden and 0 for not yet
  // asked. Reading VisibleKnots does not itself run a test.
  EXPECT_EQ(input().VisibleKnots()[3], 1);
  EXPECT_EQ(input().VisibleKnots()[6], -1);
  EXPECT_EQ(input().VisibleKnots()[4], 0) << "not asked yet";
  // The cache holds until the next selection, even if the view changes.
  LookFrom(Vector3(0, 0, 1));
  // The camera is now behind the knots, yet the -1 stored for this selection still answers the
  // query.
  EXPECT_FALSE(input().IsVisible(6));
  h->Release();
  // A new selection drops the cached answers, so the next query tests against the current view.
  h->Press(Screen(0));
  EXPECT_TRUE(input().IsVisible(6)) << "seen from behind, the plate no longer hides it";
  h->Release();
}

TEST_F(Drawing, SmartDrawingPicksTheNeighbourNearestThePointer) {
  Start();
  h->Press(Screen(0));
  // Within one unit of the selected knot on screen: nothing yet.
  input().DrawConnectionSmart(Vector3(Screen(0) + Vector2(10, 0), 0));
  EXPECT_EQ(LineOf(0), std::vector<int>{0});
  // Closer to 3 than to 0 and 1: 3.
  const Vector2 near3 = Screen(3) + (Screen(0) - Screen(3)) * 0.2f;
  input().DrawConnectionSmart(Vector3(near3, 0));
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3}));
  h->Release();
}

TEST_F(Drawing, EveryColouringAttemptIsAnnouncedAlsoWhenRefused) {
  Start();
  h->Press(Screen(0));
  const int before = attempts;
  input().ColorizeKnot(K(6));  // not a neighbour of 0
  input().ColorizeKnot(K(0));  // the knot itself
  EXPECT_EQ(attempts - before, 2);
  EXPECT_EQ(LineOf(0), std::vector<int>{0});
  input().ColorizeKnot(K(3));
  EXPECT_EQ(LineOf(0), (std::vector<int>{0, 3}));
  // Only colourings that took effect are listed here, unlike attempts, which also counted the two
  // refusals. The release empties the list.
  EXPECT_EQ(input().KnotsColorized(), std::vector<IKnot*>{K(3)});
  h->Release();
  EXPECT_TRUE(input().KnotsColorized().empty());
}

TEST_F(Drawing, DisablingEndsTheSelectionWithoutAnEvent) {
  Start();
  h->Press(Screen(0));
  input().SetEnabled(false);
  EXPECT_EQ(input().Last(), nullptr);
  // A listener that pairs selections with deselections gets no second event when the input is
  // disabled in mid-stroke.
  EXPECT_TRUE(deselected.empty());
  h->MoveTo(Screen(3));
  h->Release();
  EXPECT_EQ(K(3)->Color(), 0);
  // Toggles the enabled state, which SetEnabled(false) had left off.
  input().ReverseActive();
  EXPECT_TRUE(input().Enabled());
}

TEST_F(Drawing, SolvingEveryRowConnectsAllLines) {
  Start();
  Stroke({0, 3, 6, 9});
  Stroke({1, 4, 7, 10});
  EXPECT_FALSE(inst().AllLinesConnected());
  EXPECT_FALSE(ps.gameController->HasWon());
  // The row is drawn against its stored direction, and a line counts as connected whichever end it
  // starts from.
  Stroke({11, 8, 5, 2});  // drawn from the finish end
  EXPECT_TRUE(inst().AllLinesConnected());
  // The three rows cover all twelve knots, so no knot is left uncoloured and this holds along with
  // AllLinesConnected.
  EXPECT_TRUE(inst().IsFinished());
  EXPECT_TRUE(ps.gameController->HasWon());
}

}  // namespace
}  // namespace knotwork::game::testing
