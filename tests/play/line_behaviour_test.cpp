// Lines on their own, with plain knots and connections that record what is
// done to them.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "play/i_connection.h"
#include "play/i_knot.h"
#include "play/line_behaviour.h"

namespace knotwork {
namespace {

// Checks how a line keeps its ordered lists of knots and connections when it is cut back, cleared,
// joined to another or reversed. Make builds a line from a list of end flags, and the tests then
// read the lists along with the colours and line references left on the fakes. The fakes store
// what they are told and apply no rules of their own. Knots share ownership of their line, while
// the line refers to knots and connections by raw pointer, so a line lives as long as a knot or a
// test holds it.
class FakeConnection : public IConnection {
 public:
  FakeConnection(IKnot* a, IKnot* b) : a_(a), b_(b) {}
  IKnot* Knot1() const override { return a_; }
  IKnot* Knot2() const override { return b_; }
  void Colorize(int c) override { color = c; }
  // Starts at a value no test passes to Colorize; Make overwrites it with 1 so that a later 0
  // shows an uncolouring.
  int color = 7;

 private:
  IKnot* a_;
  IKnot* b_;
};

// Colorize obeys unconditionally, even on an end knot, so when an end keeps its colour it is the
// line that spared it. The neighbour and connection lookups return fixed answers, as these tests
// build the lists directly.
class FakeKnot : public IKnot {
 public:
  FakeKnot(int id, bool end, int color) : id_(id), end_(end), color_(color) {}
  int Id() const override { return id_; }
  bool End() const override { return end_; }
  bool Locked() const override { return false; }
  void SetLocked(bool) override {}
  void Colorize(int c) override { color_ = c; }
  int Color() const override { return color_; }
  const std::shared_ptr<ILine>& Line() const override { return line_; }
  void SetLine(std::shared_ptr<ILine> l) override { line_ = std::move(l); }
  const std::vector<IKnot*>& Neighbours() const override { return neighbours_; }
  const std::vector<IConnection*>& Connections() const override { return cons_; }
  bool IsNeighbour(const IKnot*) const override { return false; }
  IConnection* GetConnectionToKnot(const IKnot*) const override { return nullptr; }
  void AddConnection(IConnection* c, IKnot* n) override {
    cons_.push_back(c);
    neighbours_.push_back(n);
  }

 private:
  int id_;
  bool end_;
  int color_;
  // An owning reference: resetting it on the last holder destroys the line.
  std::shared_ptr<ILine> line_;
  std::vector<IKnot*> neighbours_;
  std::vector<IConnection*> cons_;
};

// A line of knots (all of colour 1 and on the line) with a connection
// between each pair.
struct Built {
  // Held by pointer so that the addresses the line has stored stay valid when the vector grows and
  // when the whole struct is returned.
  std::vector<std::unique_ptr<FakeKnot>> knots;
  std::vector<std::unique_ptr<FakeConnection>> cons;
  std::shared_ptr<LineBehaviour> line = std::make_shared<LineBehaviour>();
  FakeKnot* operator[](size_t i) { return knots[i].get(); }
};

// Gives n knots with ids counting up from firstId and n - 1 connections, where cons[i] joins knots
// i and i + 1. Make({true, false}, 10) yields knots 10 and 11 with one connection.
Built Make(std::vector<bool> ends, int firstId = 0) {
  Built b;
  for (size_t i = 0; i < ends.size(); ++i) {
    b.knots.push_back(std::make_unique<FakeKnot>(firstId + static_cast<int>(i), ends[i], 1));
    b.knots.back()->SetLine(b.line);
    b.line->AddKnot(b.knots.back().get());
    // The first knot has no predecessor, so connections start with the second.
    if (i > 0) {
      b.cons.push_back(std::make_unique<FakeConnection>(b.knots[i - 1].get(), b.knots[i].get()));
      b.cons.back()->color = 1;
      b.line->AddConnection(b.cons.back().get());
    }
  }
  return b;
}

std::vector<int> Ids(ILine& line) {
  std::vector<int> out;
  for (IKnot* k : line.Knots()) out.push_back(k->Id());
  return out;
}

// A single end knot is both first and last on its line, yet does not count as finished; hence the
// case with one knot.
TEST(LineBehaviour, FinishedNeedsTwoKnotsWithEndsAtBothSides) {
  struct Case {
    std::vector<bool> ends;
    bool finished;
  } cases[] = {
      {{true}, false},
      {{true, true}, true},
      {{true, false, true}, true},
      {{true, false, false}, false},
      {{false, false, true}, false},
  };
  for (const Case& c : cases) {
    Built b = Make(c.ends);
    EXPECT_EQ(b.line->Finished(), c.finished) << c.ends.size() << " knots";
  }
}

TEST(LineBehaviour, CuttingBackToTheLastKnotChangesNothing) {
  Built b = Make({true});
  b.line->RemoveKnotsTil(b[0], 0);
  EXPECT_EQ(Ids(*b.line), std::vector<int>{0});
  EXPECT_EQ(b[0]->Line(), b.line);
}

TEST(LineBehaviour, CuttingBackUncoloursWhatIsCutOff) {
  Built b = Make({true, false, false});  // [A, x, y], [c1, c2]
  // Set by hand, since this line stops at a middle knot; the cut must be seen to clear it.
  b.line->finished = true;
  // The named knot stays. From [0, 1, 2] only knot 2 goes, and with it cons[1], which joined it to
  // knot 1.
  b.line->RemoveKnotsTil(b[1], 0);
  EXPECT_EQ(Ids(*b.line), (std::vector<int>{0, 1}));
  EXPECT_EQ(b.line->Connections(), std::vector<IConnection*>{b.cons[0].get()});
  EXPECT_EQ(b[2]->Color(), 0);
  EXPECT_EQ(b[2]->Line(), nullptr);
  EXPECT_EQ(b.cons[1]->color, 0);
  EXPECT_EQ(b[1]->Color(), 1);
  EXPECT_EQ(b.cons[0]->color, 1);
  EXPECT_FALSE(b.line->finished);
}

TEST(LineBehaviour, CuttingOffAnEndKnotKeepsItsColour) {
  Built b = Make({true, false, true});  // [A, x, B]
  b.line->RemoveKnotsTil(b[0], 0);
  EXPECT_EQ(b[2]->Color(), 1);
  EXPECT_EQ(b[2]->Line(), nullptr);
  // The middle knot loses its colour in the same cut that spares the end knot beyond it.
  EXPECT_EQ(b[1]->Color(), 0);
  EXPECT_TRUE(b.line->Connections().empty());
}

TEST(LineBehaviour, CuttingInclusiveRemovesTheKnotAndItsConnection) {
  Built b = Make({true, false});  // [A, x], [c1]
  // Naming the first knot empties the line, whereas the plain cut would have kept it.
  b.line->RemoveKnotsTilInclusive(b[0], 0);
  EXPECT_TRUE(b.line->Knots().empty());
  EXPECT_TRUE(b.line->Connections().empty());
  EXPECT_EQ(b[1]->Color(), 0);
  EXPECT_EQ(b.cons[0]->color, 0);
  EXPECT_EQ(b[0]->Color(), 1) << "an end knot is never uncoloured";
  EXPECT_EQ(b[0]->Line(), nullptr);

  Built c = Make({true, false, false});
  // Knot 1 goes too, so cons[0] between 0 and 1 has to go along with cons[1]; one knot is left
  // with no connection.
  c.line->RemoveKnotsTilInclusive(c[1], 0);
  EXPECT_EQ(Ids(*c.line), std::vector<int>{0});
  EXPECT_TRUE(c.line->Connections().empty());
  EXPECT_EQ(c[1]->Color(), 0);
  EXPECT_EQ(c[1]->Line(), nullptr);
}

TEST(LineBehaviour, CuttingToAKnotNotOnTheLineFailsOutOfRange) {
  Built b = Make({true, false});
  // Shares no id with the line and was never added to it, so the search runs off the end of the
  // list.
  FakeKnot stranger(9, false, 0);
  EXPECT_THROW(b.line->RemoveKnotsTil(&stranger, 0), std::out_of_range);
}

TEST(LineBehaviour, RemoveAllReleasesEveryKnotAndKeepsEndColours) {
  Built b = Make({true, false, true});  // [A, x, B]
  // Unlike a cut, this leaves the line's own lists filled, so their size says nothing about
  // whether the knots still belong to it.
  b.line->RemoveAll();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i]->Line(), nullptr) << i;
  EXPECT_EQ(b[0]->Color(), 1);
  EXPECT_EQ(b[1]->Color(), 0);
  EXPECT_EQ(b[2]->Color(), 1);
  EXPECT_EQ(b.cons[0]->color, 0);
  EXPECT_EQ(b.cons[1]->color, 0);
  EXPECT_EQ(b.line->Knots().size(), 3u) << "the lists stay as they are";
}

TEST(LineBehaviour, CombineAppendsTheOtherLineReversed) {
  Built a = Make({true, false}, 0);   // [A, x], [c1]
  Built b = Make({true, false}, 10);  // [B, y], [c2]
  std::shared_ptr<ILine> other = b.line;
  b.line.reset();  // only its knots hold it now, as in play
  // The lines meet at their open ends: [0, 1] and [10, 11] reversed to [11, 10] give [0, 1, 11,
  // 10], with an end knot on both sides. No connection between 1 and 11 is added, so four knots
  // have just two connections here.
  a.line->Combine(other);
  EXPECT_EQ(Ids(*a.line), (std::vector<int>{0, 1, 11, 10}));
  EXPECT_EQ(a.line->Connections(), (std::vector<IConnection*>{a.cons[0].get(), b.cons[0].get()}));
  EXPECT_TRUE(a.line->Finished());
  EXPECT_TRUE(a.line->finished);
  EXPECT_EQ(Ids(*other), (std::vector<int>{11, 10})) << "the other line is reversed in place";
  EXPECT_EQ(b[0]->Line(), a.line);
  EXPECT_EQ(b[1]->Line(), a.line);
}

TEST(LineBehaviour, ReverseTurnsBothLists) {
  Built b = Make({true, false, false});
  // Both lists must turn together, so that the connection at position i still joins the knots at i
  // and i + 1.
  b.line->Reverse();
  EXPECT_EQ(Ids(*b.line), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(b.line->Connections(), (std::vector<IConnection*>{b.cons[1].get(), b.cons[0].get()}));
}

TEST(LineBehaviour, ALineOutlivesTheCallThatReleasesItsLastKnot) {
  // Cutting releases knots; when they held the last references the line
  // must still finish the operation.
  Built b = Make({true, false, false});
  // Taken before the reset, while there is still an owner to observe. After the reset the three
  // knots are the only owners.
  std::weak_ptr<LineBehaviour> weak = b.line;
  ILine* raw = b.line.get();
  b.line.reset();
  // Called through the raw pointer so that the test holds no reference during the call. All three
  // knots let go inside it, and the expired weak pointer shows that nothing kept the line
  // afterwards.
  raw->RemoveKnotsTilInclusive(b[0], 0);
  EXPECT_TRUE(weak.expired());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b[i]->Line(), nullptr);
}

}  // namespace
}  // namespace knotwork
