// The touch line tree on the rows level (rows_level.h): planted at each
// selection, grown towards pointer positions, committed on request.
#include <gtest/gtest.h>

#include "../game/play_scene_fixture.h"
#include "engine/camera.h"
#include "play/i_line.h"
#include "rows_level.h"

namespace knotwork::game::testing {
namespace {

// Drives the touch line tree by hand and inspects its leaves, candidates and scores. A press or
// selection plants a root. Each PointerAt then records one position and runs one growth, so
// positions must be given in the order the path is to grow. Path and Ids turn leaves and knots
// into id lists that can be compared directly. Committing is a separate call that turns a grown
// path into a coloured line, and releasing empties the tree.
class TouchLineTree : public PlaySceneTest {
 protected:
  void SetUp() override { LoadLevel(Rows()); }

  Vector2 Viewport(int id) {
    const Vector3 v = ps.camera->WorldToViewportPoint(World(id));
    return {v.x, v.y};
  }
  // A pointer position recorded as the frame update would, then one growth.
  void PointerAt(Vector2 viewport) {
    input().Positions().push_back(viewport);
    input().UpdateTouchLineTree();
  }
  std::vector<int> Ids(const std::vector<IKnot*>& ks) {
    std::vector<int> out;
    for (IKnot* k : ks) out.push_back(k->Id());
    return out;
  }
  std::vector<int> Path(const TouchLineLeaf* leaf) {
    std::vector<int> out;
    // Leaves link only towards the root, so each id goes in at the front and the list reads from
    // root to leaf.
    for (; leaf; leaf = leaf->previousLeaf.get()) out.insert(out.begin(), leaf->knot->Id());
    return out;
  }
  // Red drawn to 3, then 3 pressed and held: the root sits on 3, whose
  // uncoloured neighbours are 4 and 6 (0 is red).
  void HoldOnThree() {
    Stroke({0, 3});
    h->Press(Screen(3));
    // Starts the pointer record empty, so the scores checked later come only from the positions a
    // test pushes.
    input().Positions().clear();
  }
};

TEST_F(TouchLineTree, TheRootTakesTheUncolouredNeighbours) {
  h->Press(Screen(0));
  ASSERT_EQ(input().Leafs().size(), 1u);
  EXPECT_EQ(input().Leafs()[0]->knot, K(0));
  EXPECT_EQ(Ids(input().Leafs()[0]->possibleNextKnots), std::vector<int>{3}) << "1 is blue";
  h->Release();
  EXPECT_TRUE(input().Leafs().empty());
  EXPECT_TRUE(input().Positions().empty());

  HoldOnThree();
  EXPECT_EQ(Ids(input().Leafs()[0]->possibleNextKnots), (std::vector<int>{4, 6}));
  h->Release();
}

TEST_F(TouchLineTree, APointerOnACandidateGrowsItOnce) {
  HoldOnThree();
  PointerAt(Viewport(6));
  ASSERT_EQ(input().Leafs().size(), 2u);
  const TouchLineLeaf* child = input().Leafs()[1].get();
  EXPECT_EQ(Path(child), (std::vector<int>{3, 6}));
  // Growing into 6 takes it off the root's candidates. That is why the second pointer at 6 further
  // down adds no second child.
  EXPECT_EQ(Ids(input().Leafs()[0]->possibleNextKnots), std::vector<int>{4});
  // 6's own candidates: 7 (9 is red, 3 is on the path).
  EXPECT_EQ(Ids(child->possibleNextKnots), std::vector<int>{7});
  const double rootScore = input().Leafs()[0]->distance;
  // With a single recorded position, lying on 6, the root's score is the viewport distance from
  // its own knot 3 to that point.
  EXPECT_NEAR(rootScore, glm::length(Viewport(3) - Viewport(6)), 1e-6);
  EXPECT_EQ(child->distance, rootScore) << "a new path starts with its parent's score";

  PointerAt(Viewport(6));
  int sixes = 0;
  for (const auto& l : input().Leafs()) sixes += l->knot == K(6);
  EXPECT_EQ(sixes, 1) << "no second child for the same candidate";
  h->Release();
}

TEST_F(TouchLineTree, OnlyCandidatesWithinReachGrow) {
  struct Case {
    // The reach is 0.2 in viewport units: 0.25 lies outside and 0.1999 just inside. The exact
    // limit is left out, as rounding could tip it either way.
    float offset;
    bool grows;
  } cases[] = {{0.25f, false}, {0.1999f, true}, {0.0f, true}};
  ASSERT_FLOAT_EQ(input().MaxDist(), 0.2f);
  for (const Case& c : cases) {
    HoldOnThree();
    // To the right of 6, away from the other candidate 4.
    PointerAt(Viewport(6) + Vector2(c.offset, 0));
    bool grew = false;
    for (const auto& l : input().Leafs()) grew |= l->knot == K(6);
    EXPECT_EQ(grew, c.grows) << c.offset;
    // Releasing drops the tree, so a 6 grown in one case cannot count in the next.
    h->Release();
  }
}

TEST_F(TouchLineTree, PathsNeverComeBackBesideThemselves) {
  HoldOnThree();
  PointerAt(Viewport(4));
  // 5 is no candidate of the root, which offers 4 and 6, so it can grow only after the step before
  // has added 4.
  PointerAt(Viewport(5));
  const TouchLineLeaf* five = nullptr;
  for (const auto& l : input().Leafs())
    if (l->knot == K(5)) five = l.get();
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(Path(five), (std::vector<int>{3, 4, 5}));
  // 5's neighbours: 2 (green), 4 (on the path), 8 (free, beside no knot above).
  EXPECT_EQ(Ids(five->possibleNextKnots), std::vector<int>{8});
  EXPECT_TRUE(input().LineContainsKnot(five, K(3)));
  EXPECT_FALSE(input().LineContainsKnot(five, K(5))) << "only the nodes above count";
  EXPECT_TRUE(input().LineIsNeighbour(five, K(7))) << "4 is beside 7";
  // The length counts both ends: 3, 4 and 5 make 3.
  EXPECT_EQ(input().GetLengthOfLeaf(five), 3);
  h->Release();
}

TEST_F(TouchLineTree, CommittingColoursTheBestPathToTheKnot) {
  HoldOnThree();
  // The pointer passes over 4, then 7: two paths end at 7 (3-4-7 and
  // 3-6-7) or one, depending on reach; the best score wins, the earlier on
  // a tie.
  PointerAt(Viewport(4));
  PointerAt(Viewport(7));
  PointerAt(Viewport(6));
  PointerAt(Viewport(7));
  const TouchLineLeaf* best = nullptr;
  for (const auto& l : input().Leafs())
    if (l->knot == K(7) && (!best || l->distance < best->distance)) best = l.get();
  ASSERT_NE(best, nullptr);
  // Copied out before the commit, so the checks below do not depend on the leaf outliving it.
  const std::vector<int> path = Path(best);
  const int before = input().numberColorized;
  input().TryColorizeWithTouchLine(K(7));
  // The path begins at 3, already the end of the red line, so only 0 has to go in front: 3-4-7
  // gives 0, 3, 4, 7.
  std::vector<int> expected{0};
  expected.insert(expected.end(), path.begin(), path.end());
  EXPECT_EQ(Ids(K(0)->Line()->Knots()), expected);
  // Starts at 1 because the stroke had coloured 3 before. For the same reason the colour count
  // rises by one less than the path's length.
  for (size_t i = 1; i < path.size(); ++i) {
    EXPECT_EQ(K(path[i])->Color(), 1);
    EXPECT_EQ(K(path[i])->Line(), K(0)->Line());
  }
  EXPECT_EQ(input().numberColorized - before, static_cast<int>(path.size()) - 1);
  EXPECT_EQ(input().Last(), K(3)) << "the selection stays where it was";
  h->Release();
}

TEST_F(TouchLineTree, CommittingToAKnotNoPathReachesChangesNothing) {
  HoldOnThree();
  PointerAt(Viewport(6));
  // 6 has grown as a leaf but no leaf sits on 10. The line stays 0, 3 and 6 stays uncoloured, as
  // growth alone colours nothing.
  input().TryColorizeWithTouchLine(K(10));
  EXPECT_EQ(Ids(K(0)->Line()->Knots()), (std::vector<int>{0, 3}));
  EXPECT_EQ(K(6)->Color(), 0);
  h->Release();
}

// Selecting adds a root without dropping the earlier one, so clearing between selections is up to
// the caller. One ClearSelection removes both.
TEST_F(TouchLineTree, TwoSelectionsWithoutClearingLeaveTwoRoots) {
  input().SelectKnot(Vector3(Screen(0), 0));
  input().SelectKnot(Vector3(Screen(1), 0));
  ASSERT_EQ(input().Leafs().size(), 2u);
  EXPECT_EQ(input().Leafs()[0]->knot, K(0));
  EXPECT_EQ(input().Leafs()[1]->knot, K(1));
  input().ClearSelection();
  EXPECT_TRUE(input().Leafs().empty());
}

TEST_F(TouchLineTree, FilteringKeepsOnlyTheShortestPathsInOrder) {
  // Builds a path of the given number of leaves and returns its far end, which keeps the rest
  // alive through previousLeaf.
  auto chain = [](int length) {
    std::shared_ptr<TouchLineLeaf> leaf;
    for (int i = 0; i < length; ++i) {
      auto next = std::make_shared<TouchLineLeaf>();
      next->previousLeaf = leaf;
      leaf = next;
    }
    return leaf;
  };
  std::vector<std::shared_ptr<TouchLineLeaf>> leaves{chain(3), chain(2), chain(4), chain(2)};
  const auto second = leaves[1], fourth = leaves[3];
  input().FilterOnlayShortestLeafs(leaves);
  // Lengths 3, 2, 4, 2 leave the two leaves of length 2. Shared pointers compare by identity, so
  // this also proves that the same objects stay, in their old order.
  EXPECT_EQ(leaves, (std::vector<std::shared_ptr<TouchLineLeaf>>{second, fourth}));
  std::vector<std::shared_ptr<TouchLineLeaf>> none;
  input().FilterOnlayShortestLeafs(none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace knotwork::game::testing
