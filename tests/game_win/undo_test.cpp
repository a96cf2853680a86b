// Undo and restart in the play scene, through the on-screen controls and
// the desktop keys, on the three-row level (each row one colour).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../play/rows_level.h"
#include "play/i_connection.h"
#include "play/i_line.h"
#include "play/mesh_connection.h"
#include "play/stroke_history.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

// The board as a test reads it through the knots and rods themselves.
struct Seen {
  std::vector<int> colors;
  // Per knot: the knots of its line in order, and the rods of that line by
  // their two knot ids.
  std::vector<std::vector<int>> lineKnots;
  std::vector<std::vector<std::pair<int, int>>> lineRods;
  std::map<std::pair<int, int>, int> rodColors;
  int colorings = 0;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seen& s) {
  o << "colours";
  for (int c : s.colors) o << ' ' << c;
  o << " | lines";
  for (size_t k = 0; k < s.lineKnots.size(); ++k) {
    if (s.lineKnots[k].empty()) continue;
    o << " " << k << ":[";
    for (int id : s.lineKnots[k]) o << id << ' ';
    o << "]";
  }
  o << " | coloured rods";
  for (auto [rod, c] : s.rodColors)
    if (c) o << ' ' << rod.first << '-' << rod.second << '=' << c;
  return o << " | colourings " << s.colorings;
}

class Undo : public WinTest {
 protected:
  void LoadRows(bool allowCuts = true) {
    StaticLevelDat::list = std::make_shared<KnotLIst>(Rows());
    StaticLevelDat::level = "Test_1";
    PlaySceneOptions options;
    options.source = PuzzleSource::Level;
    options.allowDestroyingOfLines = allowCuts;
    LoadGame(options);
    LookFrom(Vector3(0, 0, -1));
    h->Step();
  }

  Seen Look() {
    Seen s;
    const int n = static_cast<int>(list().knots.size());
    s.lineKnots.resize(static_cast<size_t>(n));
    s.lineRods.resize(static_cast<size_t>(n));
    for (int id = 0; id < n; ++id) {
      IKnot* k = K(id);
      s.colors.push_back(k->Color());
      if (const auto& line = k->Line()) {
        for (IKnot* on : line->Knots()) s.lineKnots[id].push_back(on->Id());
        for (IConnection* c : line->Connections()) s.lineRods[id].push_back({c->Knot1()->Id(), c->Knot2()->Id()});
      }
      for (IConnection* c : k->Connections())
        s.rodColors[{c->Knot1()->Id(), c->Knot2()->Id()}] = dynamic_cast<MeshConnection*>(c)->Color;
    }
    s.colorings = input().numberColorized;
    return s;
  }

  void PressUndo() { Tap(pi.undoButton); }
  void PressRestart() { Tap(pi.restartButton); }
};

struct StrokeCase {
  const char* name;
  std::vector<std::vector<int>> before;  // strokes already on the board
  std::vector<int> stroke;               // the one to take back
};

class UndoEachKind : public Undo, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(UndoEachKind, PutsBackTheWholeBoard) {
  LoadRows();
  for (const auto& s : GetParam().before) Stroke(s);
  const Seen before = Look();
  Stroke(GetParam().stroke);
  ASSERT_NE(Look(), before) << "the stroke changes the board";
  EXPECT_TRUE(pi.undoButton->interactable);
  PressUndo();
  EXPECT_EQ(Look(), before);
  // What undo put back is played on as drawn lines are: the whole puzzle
  // can still be solved from here.
  for (auto row : {std::vector<int>{0, 3, 6, 9}, {1, 4, 7, 10}, {2, 5, 8, 11}}) Stroke(row);
  EXPECT_TRUE(ps.gameController->HasWon());
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, UndoEachKind,
    ::testing::Values(StrokeCase{"DrawnRun", {}, {0, 3, 6}}, StrokeCase{"FinishedLine", {{1, 4}}, {0, 3, 6, 9}},
                      // Colour 1 drawn across colour 2's line cuts it at knot 4.
                      StrokeCase{"CutThroughAnotherLine", {{1, 4, 7}}, {0, 3, 4, 5}},
                      // A press on a line's end knot takes the whole line away.
                      StrokeCase{"RemovalFromTheEnd", {{0, 3, 6}, {2, 5}}, {0}},
                      // A press inside a line takes it back to that knot.
                      StrokeCase{"TakenBackToAKnot", {{0, 3, 6}}, {3}},
                      // Drawn to meet the colour's line from its other end.
                      StrokeCase{"JoinedWithTheOtherHalf", {{9, 6}}, {0, 3, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Undo, TakesBackEveryStrokeInTurnAndThenNothing) {
  LoadRows();
  const std::vector<std::vector<int>> strokes{{0, 3}, {1, 4, 7}, {3, 6}, {2, 5, 4}, {9, 6}};
  std::vector<Seen> seen{Look()};
  for (const auto& s : strokes) {
    Stroke(s);
    seen.push_back(Look());
  }
  for (size_t i = strokes.size(); i-- > 0;) {
    PressUndo();
    EXPECT_EQ(Look(), seen[i]) << "after undoing stroke " << i;
  }
  EXPECT_FALSE(pi.undoButton->interactable) << "nothing left to take back";
  EXPECT_FALSE(pi.restartButton->interactable) << "no line on the board";
  PressUndo();
  EXPECT_EQ(Look(), seen.front());
}

TEST_F(Undo, RestartClearsEveryLineKeepsTheColouringsAndUndoBringsThemBack) {
  LoadRows();
  Stroke({0, 3, 6, 9});
  const Seen first = Look();
  Stroke({1, 4, 7});
  Stroke({2, 5});
  const Seen drawn = Look();
  h->PressKey(engine::Key::R);
  const Seen cleared = Look();
  EXPECT_EQ(cleared.colorings, drawn.colorings) << "what was drawn still counts";
  for (int id = 0; id < 12; ++id) {
    EXPECT_EQ(K(id)->Line(), nullptr) << "knot " << id;
    EXPECT_EQ(K(id)->Color(), K(id)->End() ? list().colors[id] : 0) << "knot " << id;
  }
  for (auto [rod, c] : cleared.rodColors) EXPECT_EQ(c, 0) << rod.first << "-" << rod.second;
  PressRestart();
  EXPECT_EQ(Look(), cleared) << "a second restart has nothing to clear";

  h->PressKeyWith(engine::Key::LeftControl, engine::Key::Z);
  EXPECT_EQ(Look(), drawn) << "undo takes the restart back";
  PressUndo();
  PressUndo();
  EXPECT_EQ(Look(), first);
  h->PressKey(engine::Key::Z);
  EXPECT_EQ(Look(), first) << "Z alone is no undo";
}

TEST_F(Undo, AHintStaysAndCostsNothingMore) {
  LoadRows();
  Stroke({0, 3});
  const int hints = pi.hintSystem->Hints();
  Tap(pi.hintButton);
  ASSERT_EQ(pi.hintSystem->Hints(), hints - 1);
  const Seen hinted = Look();
  EXPECT_FALSE(pi.undoButton->interactable);
  PressUndo();
  EXPECT_EQ(Look(), hinted) << "the hint line is not taken back";
  EXPECT_EQ(pi.hintSystem->Hints(), hints - 1);
  Stroke({2, 5});
  PressUndo();
  EXPECT_EQ(Look(), hinted) << "strokes after the hint undo as before";
}

TEST_F(Undo, NothingIsUndoneOnceSolved) {
  LoadRows();
  for (auto row : {std::vector<int>{0, 3, 6, 9}, {1, 4, 7, 10}, {2, 5, 8, 11}}) Stroke(row);
  ASSERT_TRUE(ps.gameController->HasWon());
  const Seen solved = Look();
  h->PressKeyWith(engine::Key::LeftControl, engine::Key::Z);
  h->PressKey(engine::Key::R);
  EXPECT_EQ(Look(), solved);
}

}  // namespace
}  // namespace knotwork::game::testing
