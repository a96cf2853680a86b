// Hints in the play scene: the hint button spends a hint and draws the next
// colour's solution line, most knots first, cutting the player's lines that
// are in the way.
#include <gtest/gtest.h>

#include <algorithm>

#include "play/i_connection.h"
#include "play/i_line.h"
#include "play/knot_behaviour.h"
#include "play/mesh_connection.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

class HintTest : public WinTest {
 protected:
  // The colours by knot count, most first (ties: the higher colour first).
  std::vector<int> HintOrder() {
    std::vector<std::pair<int, int>> counts;
    for (int c = 1; c <= list().MaxColor(); ++c) counts.push_back({list().CountColor(c), c});
    std::stable_sort(counts.begin(), counts.end(), [](auto a, auto b) { return a.first < b.first; });
    std::reverse(counts.begin(), counts.end());
    std::vector<int> order;
    for (auto [n, c] : counts) order.push_back(c);
    return order;
  }
  // Every knot and connection of colour c's solution shows c, on one
  // finished line from its start end to its finish end.
  void ExpectSolutionLineDrawn(int c) {
    const std::vector<int> path = SolutionPath(c);
    const std::shared_ptr<ILine> line = K(path.front())->Line();
    ASSERT_NE(line, nullptr) << "colour " << c;
    EXPECT_TRUE(line->Finished());
    ASSERT_EQ(line->Knots().size(), path.size());
    for (size_t i = 0; i < path.size(); ++i) {
      EXPECT_EQ(line->Knots()[i], K(path[i]));
      EXPECT_EQ(K(path[i])->Color(), c);
      EXPECT_EQ(K(path[i])->Line(), line);
    }
    ASSERT_EQ(line->Connections().size(), path.size() - 1);
    for (IConnection* con : line->Connections())
      EXPECT_EQ(dynamic_cast<MeshConnection*>(con)->Color, c) << "a connection of the hinted line lost its colour";
  }
  void PressHint() { Tap(pi.hintButton); }
};

TEST_F(HintTest, TheHintButtonDrawsTheBiggestColourFirstAndSpendsOneHint) {
  LoadPlane(2024);
  h->Step(2);
  const std::vector<int> order = HintOrder();
  const int before = pi.hintSystem->Hints();
  const int colorings = ps.input->numberColorized;
  PressHint();
  ExpectSolutionLineDrawn(order[0]);
  EXPECT_EQ(pi.hintSystem->Hints(), before - 1);
  EXPECT_EQ(pi.hintConnector->hintsUsed, 1);
  EXPECT_EQ(ps.input->numberColorized, colorings + Interior(order[0]));
  const std::vector<nlohmann::json> events = Recorded();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["name"], "HintUsed");
  EXPECT_EQ(events.back()["parameters"]["HintsLeft"], before - 1);
  EXPECT_EQ(events.back()["parameters"]["LevelName"], level);

  PressHint();
  ExpectSolutionLineDrawn(order[1]);
  EXPECT_EQ(pi.hintSystem->Hints(), before - 2);
}

TEST_F(HintTest, NoHintsLeftMeansNoLineAndNothingSpent) {
  LoadPlane(2024);
  pi.hintSystem->AddHints(-pi.hintSystem->Hints());
  PressHint();
  EXPECT_EQ(pi.hintConnector->hintsUsed, 0);
  EXPECT_EQ(pi.hintSystem->Hints(), 0);
  for (int c = 1; c <= list().MaxColor(); ++c) EXPECT_EQ(K(list().GetStartKnot(c))->Line(), nullptr);
}

TEST_F(HintTest, HintsSolveThePuzzleAndOneMoreThanTheColoursDoesNothing) {
  LoadPlane(61);
  const int colors = list().MaxColor();
  pi.hintSystem->AddHints(colors + 2);
  const int before = pi.hintSystem->Hints();
  for (int i = 0; i < colors - 1; ++i) PressHint();
  EXPECT_FALSE(pi.gameController->HasWon());
  PressHint();
  EXPECT_TRUE(pi.gameController->HasWon()) << "the last hint's colouring event wins";
  EXPECT_EQ(pi.hintSystem->Hints(), before - colors);
  // The win screen covers the button; the hint itself has nothing left to draw.
  pi.hintConnector->Hint();
  EXPECT_EQ(pi.hintConnector->hintsUsed, colors);
  EXPECT_FALSE(pi.hintConnector->HasHintLeft());
}

TEST_F(HintTest, AHintCutsAnotherColoursLineWhereItCrossesIt) {
  // Find a puzzle where another colour's end knot touches the first hint's
  // path, so the player can draw that colour across it.
  int d = 0, crossing = -1;
  for (uint32_t s = 100; s < 140 && crossing < 0; ++s) {
    LoadPlane(s);
    const int c = HintOrder()[0];
    const std::vector<int> path = SolutionPath(c);
    for (int other = 1; other <= list().MaxColor() && crossing < 0; ++other) {
      if (other == c) continue;
      const int end = list().GetStartKnot(other);
      for (int n : list().connections[static_cast<size_t>(end)])
        if (std::find(path.begin() + 1, path.end() - 1, n) != path.end() - 1) {
          d = other;
          crossing = n;
          Stroke({end, n});  // the player's line of colour d onto c's path
          break;
        }
    }
  }
  ASSERT_GE(crossing, 0) << "no suitable puzzle among the seeds tried";
  SCOPED_TRACE("seed " + std::to_string(seed));
  const int c = HintOrder()[0];
  const int dEnd = list().GetStartKnot(d);
  ASSERT_EQ(K(crossing)->Color(), d);
  ASSERT_EQ(K(dEnd)->Line()->Knots().size(), 2u);

  PressHint();
  ExpectSolutionLineDrawn(c);
  EXPECT_EQ(K(crossing)->Color(), c);
  ASSERT_NE(K(dEnd)->Line(), nullptr);
  EXPECT_EQ(K(dEnd)->Line()->Knots(), std::vector<IKnot*>{K(dEnd)}) << "d's line was cut back before the crossing";
  EXPECT_TRUE(K(dEnd)->Line()->Connections().empty());
}

TEST_F(HintTest, AHintRedrawsALineThePlayerDrewFromTheOtherEnd) {
  LoadPlane(2024);
  const int c = HintOrder()[0];
  std::vector<int> path = SolutionPath(c);
  std::reverse(path.begin(), path.end());
  Stroke(path);  // from the finish end to the start end: finished, drawn backwards
  ASSERT_TRUE(K(path.front())->Line()->Finished());
  PressHint();
  ExpectSolutionLineDrawn(c);
}

TEST_F(HintTest, AHintOverAPartOfTheSameColourStartsTheColourAfresh) {
  // A detour from the finish end onto a knot off the colour's solution.
  int c = 0, finish = -1, detour = -1;
  for (uint32_t s = 200; s < 240 && detour < 0; ++s) {
    LoadPlane(s);
    c = HintOrder()[0];
    finish = SolutionPath(c).back();
    for (int n : list().connections[static_cast<size_t>(finish)])
      if (list().colors[static_cast<size_t>(n)] != c && !list().IsEnd(n)) detour = n;
  }
  ASSERT_GE(detour, 0) << "no suitable puzzle among the seeds tried";
  SCOPED_TRACE("seed " + std::to_string(seed));
  Stroke({finish, detour});
  ASSERT_EQ(K(detour)->Color(), c);
  PressHint();
  ExpectSolutionLineDrawn(c);
  EXPECT_EQ(K(detour)->Color(), 0) << "the player's detour is gone";
  EXPECT_EQ(K(detour)->Line(), nullptr);
}

}  // namespace
}  // namespace knotwork::game::testing
