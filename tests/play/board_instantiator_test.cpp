// The grid board in a scene of its own: knot objects 10 units apart around
// the origin, a connection per axis neighbour pair wired into both knots'
// slots, and the solution shown on request.
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/random.h"
#include "engine/harness.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "play/board_instantiator.h"
#include "play/color_controller.h"
#include "play/connection_behaviour.h"
#include "play/knot_behaviour.h"

namespace knotwork {
namespace {

// Builds a fresh grid board for each test. Until Load has run, board is null and the accessors
// below must not be used.
class GridBoard : public ::testing::Test {
 protected:
  // The scene is described in a callback, which copies the parameters so that it does not depend
  // on Load's arguments still being alive when the harness runs it. The Step after loading comes
  // before any test looks at the board.
  void Load(int x, int y, int z, int colors, bool drawall, int iterations = 0) {
    h.RegisterScene(0, "Grid", [=, this](engine::Scene& s) {
      auto* cc = s.CreateObject("Colors")->AddComponent<ColorController>();
      // Both lists are indexed by colour number and need the same length; the red share of 0.1 per
      // step keeps the ten materials distinguishable.
      for (int c = 0; c < 10; ++c) {
        cc->colors.push_back(std::make_shared<engine::Material>("c" + std::to_string(c), engine::Color{0.1f * c, 1, 1, 1}));
        cc->transparentColors.push_back(std::make_shared<engine::Material>("t", engine::Color{0.1f * c, 1, 1, 0.3f}, true));
      }
      // Point and Line are templates for the board to copy, so each carries the behaviour that the
      // tests later fetch from the copies.
      auto* point = s.CreateTemplate("Point");
      point->AddComponent<engine::MeshHolder>()->SetMesh(engine::primitives::Sphere());
      point->AddComponent<engine::MeshRenderer>();
      point->AddComponent<KnotBehaviour>();
      auto* line = s.CreateTemplate("Line");
      line->AddComponent<engine::MeshHolder>()->SetMesh(engine::primitives::Rod());
      line->AddComponent<engine::MeshRenderer>();
      line->AddComponent<ConnectionBehaviour>();
      board = s.CreateObject("Board")->AddComponent<BoardInstantiator>();
      board->x = x;
      board->y = y;
      board->z = z;
      board->colors = colors;
      board->minLength = 2;
      board->minDistanceBetweenEnds = 1;
      board->complexIterations = iterations;
      board->colorController = cc;
      board->pointPrefab = point;
      board->linePrefab = line;
      board->drawall = drawall;
    });
    h.LoadScene(0);
    h.Step();
  }
  KnotBehaviour* Knot(int i, int j, int k) { return board->Point(i, j, k)->GetComponent<KnotBehaviour>(); }
  // A connection is addressed by its lower cell and an axis, 0 for x, 1 for y and 2 for z. The
  // result is null where the grid has no neighbour in that direction.
  ConnectionBehaviour* Con(int i, int j, int k, int axis) {
    engine::SceneObject* o = board->Line(i, j, k, axis);
    return o ? o->GetComponent<ConnectionBehaviour>() : nullptr;
  }

  engine::Harness h;
  BoardInstantiator* board = nullptr;
};

TEST_F(GridBoard, KnotsAreTenApartAroundTheOrigin) {
  // The capture has to exist before Load, because the lines counted at the end are logged while
  // the board is built.
  LogCapture log;
  Load(3, 3, 3, 3, false);
  // The middle index lands on the origin: with 3 knots, index 0 gives (0 - 1) * 10 = -10 and index
  // 2 gives 10.
  EXPECT_EQ(board->Point(0, 0, 0)->transform.Position(), Vector3(-10, -10, -10));
  EXPECT_EQ(board->Point(2, 2, 2)->transform.Position(), Vector3(10, 10, 10));
  EXPECT_EQ(board->Point(1, 0, 2)->transform.Position(), Vector3(0, -10, 10));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) {
        KnotBehaviour* kb = Knot(i, j, k);
        const bool end = BoardCreator::IsEnd(board->solutionBoard, i, j, k);
        EXPECT_EQ(kb->End(), end);
        EXPECT_EQ(kb->position, Vector3Int(i, j, k));
        EXPECT_EQ(board->Point(i, j, k)->transform.LocalScale(), Vector3(end ? 2.0f : 1.0f));
        EXPECT_EQ(kb->Color(), end ? board->solutionBoard.colors.at(i, j, k) : 0) << "only the ends are shown";
      }
  // Three knots in a row have 2 gaps, and there are 3 * 3 rows along x, which makes 18 lines.
  EXPECT_EQ(log.Count("7"), 2u * 3u * 3u) << "one line per connection along x";
}

TEST_F(GridBoard, ConnectionsSitInTheSlotsOfBothKnots) {
  Load(3, 2, 2, 2, false);
  // The slot number depends on the direction seen from each knot: x uses 1 at the lower cell and 3
  // at its neighbour, y uses 5 and 6, z uses 4 and 2. Slot 0 stays empty.
  struct Case {
    Vector3Int cell;
    int axis;
    int here, there;
  } cases[] = {{{0, 0, 0}, 0, 1, 3}, {{1, 0, 1}, 1, 5, 6}, {{2, 1, 0}, 2, 4, 2}};
  for (const Case& c : cases) {
    engine::SceneObject* l = board->Line(c.cell.x, c.cell.y, c.cell.z, c.axis);
    ASSERT_NE(l, nullptr);
    const Vector3Int step = c.axis == 0 ? Vector3Int(1, 0, 0) : c.axis == 1 ? Vector3Int(0, 1, 0) : Vector3Int(0, 0, 1);
    const Vector3Int nb = c.cell + step;
    KnotBehaviour* a = Knot(c.cell.x, c.cell.y, c.cell.z);
    KnotBehaviour* b = Knot(nb.x, nb.y, nb.z);
    EXPECT_EQ(a->ConnectionSlots()[c.here], l);
    EXPECT_EQ(b->ConnectionSlots()[c.there], l);
    EXPECT_EQ(a->ConnectionSlots()[0], nullptr);
    EXPECT_NE(std::find(a->connectedDots.begin(), a->connectedDots.end(), b->Object()), a->connectedDots.end());
    EXPECT_NE(std::find(b->connectedDots.begin(), b->connectedDots.end(), a->Object()), b->connectedDots.end());
    EXPECT_EQ(l->GetComponent<ConnectionBehaviour>()->Color(), 0);
    // Laid from the cell halfway to its neighbour.
    const Vector3 mid = (board->Point(c.cell.x, c.cell.y, c.cell.z)->transform.Position() +
                         board->Point(nb.x, nb.y, nb.z)->transform.Position()) * 0.5f;
    EXPECT_NEAR(Distance(l->transform.Position(), mid), 0, 1e-4f);
  }
  EXPECT_EQ(board->Line(2, 0, 0, 0), nullptr) << "no neighbour at +x on the last layer";
  EXPECT_EQ(board->Line(0, 1, 0, 1), nullptr);
  EXPECT_EQ(board->Line(0, 0, 1, 2), nullptr);
}

TEST_F(GridBoard, TheSolutionViewColoursEveryStepAndIsFinished) {
  // The seed fixes the generated solution, so a failure can be repeated.
  Random::Seed(11);
  Load(3, 2, 4, 3, true, 5);
  int coloured = 0, lines = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Knot(i, j, k)->Color(), board->solutionBoard.colors.at(i, j, k));
        for (int axis = 0; axis < 3; ++axis)
          if (auto* c = Con(i, j, k, axis)) {
            ++lines;
            coloured += c->Color() != 0;
          }
      }
  // 24 cells on 3 lines: 21 steps.
  EXPECT_EQ(coloured, 24 - 3);
  EXPECT_TRUE(board->IsFinished());
  // No knot can start a line: ends have their connection, others both.
  EXPECT_FALSE(board->CanDrawFromThisPosition(0, 0, 0));
  board->DisableUnusedConnections();
  int active = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 4; ++k)
        for (int axis = 0; axis < 3; ++axis)
          if (engine::SceneObject* o = board->Line(i, j, k, axis)) active += o->ActiveSelf();
  // Only coloured connections stay active: 21 of the 16 + 12 + 18 = 46 that this grid has along x,
  // y and z.
  EXPECT_EQ(active, coloured);
  EXPECT_LT(active, lines);
}

TEST_F(GridBoard, WithoutTheSolutionOnlyEndsCanStartALine) {
  Load(3, 1, 4, 2, false);
  EXPECT_FALSE(board->IsFinished());
  // Capturing starts after Load, so that messages from building the board cannot add to the count
  // below.
  LogCapture log;
  const std::vector<Vector3Int> ends = BoardCreator::GetEnds(board->solutionBoard);
  ASSERT_FALSE(ends.empty());
  EXPECT_TRUE(board->CanDrawFromThisPosition(ends.front()));
  // Counted before the second query, so the one message belongs to the successful query on an end.
  EXPECT_EQ(log.Count("0"), 1u);
  EXPECT_FALSE(board->CanDrawFromThisPosition(1, 0, 1)) << "an inner knot needs one coloured connection";
}

}  // namespace
}  // namespace knotwork
