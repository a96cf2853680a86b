// The instantiation of a stored level in the play scene: objects per knot
// and edge, end colours, stored scale and connection width, the win
// questions, removal, and a scene entered without a puzzle.
#include <gtest/gtest.h>

#include "../game/play_scene_fixture.h"
#include "core/log.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/widgets.h"
#include "play/color_controller.h"
#include "play/colors_connected_text.h"
#include "play/i_connection.h"
#include "play/i_line.h"
#include "play/knot_behaviour.h"
#include "play/knot_touch_area.h"
#include "play/mesh_connection.h"
#include "settings/preference_keys.h"

namespace knotwork::game::testing {
namespace {

// Small puzzles are built in memory, loaded into the play scene and compared with the objects that
// the instantiator makes from them. A helper writes solution lines into a plane graph, and
// preferences are stored through the scene options before the instantiator reads them. Most tests
// only load and inspect; those on the win questions also draw strokes, since the stored solution
// alone gives the player no lines. Others call the instantiator again to rescale, remove or
// replace a puzzle that is already loaded.
KnotLIst WithLines(KnotLIst l, const std::vector<std::pair<int, std::vector<int>>>& lines) {
  for (const auto& [color, ids] : lines)
    for (size_t i = 0; i < ids.size(); ++i) {
      l.colors[ids[i]] = color;
      // Each knot points to its successor by connection index, and the last knot gets -1. For the
      // ids 0, 1, 3, 2 knot 3 points to 2, and 2 gets -1.
      l.direction[ids[i]] = i + 1 < ids.size() ? l.FindConnectionTo(ids[i], ids[i + 1]) : -1;
    }
  return l;
}

// 1 3      one colour: 0 -> 1 -> 3 -> 2
// 0 2
KnotLIst Square() { return WithLines(KnotLIst::CreatePlane(2, 2, 2), {{1, {0, 1, 3, 2}}}); }

// 1 3 5    red 0 -> 2 -> 4, blue 1 -> 3; knot 5 is on no line of the solution
// 0 2 4
KnotLIst Partial() { return WithLines(KnotLIst::CreatePlane(3, 2, 2), {{1, {0, 2, 4}}, {2, {1, 3}}}); }

// The writer is copied into the callback because it runs later, during the load, when the scene
// and its preference store exist.
PlaySceneOptions WithPrefs(std::function<void(engine::PreferenceStore&)> write) {
  PlaySceneOptions o;
  o.extend = [write](engine::Scene& s, PlayScene&) { write(s.GetEngine().Preferences()); };
  return o;
}

class Instantiation : public PlaySceneTest {};

TEST_F(Instantiation, OneObjectPerKnotAndPerEdgeUnderTheParent) {
  LoadLevel(Square());
  EXPECT_EQ(inst().knots.size(), 4u);
  // Four knots plus the four edges of the square.
  EXPECT_EQ(ps.puzzleParent->ChildCount(), 8u);
  ASSERT_EQ(inst().lines.size(), 4u);
  // Each edge's object sits in the row of its lower knot id.
  auto nonNull = [&](int i) {
    std::vector<bool> out;
    for (auto* o : inst().lines[i]) out.push_back(o != nullptr);
    return out;
  };
  EXPECT_EQ(nonNull(0), (std::vector<bool>{true, true}));
  // Knot 1 has edges to 0 and 3. The one to 0 is already held by row 0, so this row has a single
  // object.
  EXPECT_EQ(nonNull(1), (std::vector<bool>{true, false}));
  EXPECT_EQ(nonNull(2), (std::vector<bool>{true, false}));
  // Knot 3 has no neighbour with a higher id, so its row holds nothing but nulls.
  EXPECT_EQ(nonNull(3), (std::vector<bool>{false, false}));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(inst().knots[k]->Parent(), ps.puzzleParent);
    EXPECT_EQ(K(k)->Id(), k);
    EXPECT_EQ(World(k), list().knots[k]) << "no stored scale: graph positions";
  }
  // Neighbours: edges to lower ids first (by those ids), then to higher ids
  // in adjacency order.
  auto ids = [](const std::vector<IKnot*>& ks) {
    std::vector<int> out;
    for (IKnot* k : ks) out.push_back(k->Id());
    return out;
  };
  EXPECT_EQ(ids(K(0)->Neighbours()), (std::vector<int>{1, 2}));
  EXPECT_EQ(ids(K(1)->Neighbours()), (std::vector<int>{0, 3}));
  EXPECT_EQ(ids(K(2)->Neighbours()), (std::vector<int>{0, 3}));
  EXPECT_EQ(ids(K(3)->Neighbours()), (std::vector<int>{1, 2}));
  // Connections run parallel to neighbours: 1 is the first neighbour of 3, and 3 is the second
  // neighbour of 1.
  EXPECT_EQ(K(3)->Connections()[0], K(1)->Connections()[1]) << "one object per edge, shared by both knots";
}

TEST_F(Instantiation, OnlyTheEndKnotsStartColoured) {
  LoadLevel(Square());
  EXPECT_EQ(K(0)->Color(), 1);
  // The solution runs 0, 1, 3, 2, so its ends are 0 and 2 and not the lowest and highest ids.
  EXPECT_EQ(K(2)->Color(), 1);
  EXPECT_EQ(K(1)->Color(), 0);
  EXPECT_EQ(K(3)->Color(), 0);
  EXPECT_TRUE(K(0)->End());
  EXPECT_FALSE(K(1)->End());
  // The colour number is the index into the controller's materials.
  EXPECT_EQ(inst().knots[0]->GetComponent<engine::MeshRenderer>()->GetMaterial(), ps.colors->colors[1]);
  for (IConnection* c : K(0)->Connections()) EXPECT_EQ(dynamic_cast<MeshConnection*>(c)->Color, 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(K(k)->Line(), nullptr) << "a fresh puzzle has no player lines";
}

TEST_F(Instantiation, DrawAllShowsTheSolution) {
  PlaySceneOptions o;
  o.extend = [](engine::Scene&, PlayScene& p) { p.instantiator->DrawAll = true; };
  LoadLevel(Partial(), nullptr, o);
  for (int k : {0, 2, 4}) EXPECT_EQ(K(k)->Color(), 1) << k;
  for (int k : {1, 3}) EXPECT_EQ(K(k)->Color(), 2) << k;
  EXPECT_EQ(K(5)->Color(), 0);
  auto rod = [&](int a, int b) { return dynamic_cast<MeshConnection*>(K(a)->GetConnectionToKnot(K(b)))->Color; };
  EXPECT_EQ(rod(0, 2), 1);
  EXPECT_EQ(rod(2, 4), 1);
  EXPECT_EQ(rod(1, 3), 2);
  // Knot 3 is coloured and 5 is not, so the rod between them stays plain. The rod from 0 to 1 does
  // too, though both its knots are coloured, because no line runs along it.
  EXPECT_EQ(rod(3, 5), 0);
  EXPECT_EQ(rod(0, 1), 0);
  EXPECT_EQ(rod(4, 5), 0);
  EXPECT_FALSE(inst().AllLinesConnected()) << "shown, not drawn: no lines";
}

// The scale is looked at only when stored is true.
struct ScaleCase {
  const char* name;
  bool stored;
  Vector3 scale;
};

class StoredScale : public PlaySceneTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(StoredScale, MultipliesEveryPosition) {
  const ScaleCase& c = GetParam();
  LoadLevel(Partial(), nullptr, WithPrefs([c](engine::PreferenceStore& p) {
              if (!c.stored) return;
              p.SetFloat("Scalex", c.scale.x);
              p.SetFloat("Scaley", c.scale.y);
              p.SetFloat("Scalez", c.scale.z);
            }));
  // The limits come from the same constant as the options, so the expectation follows if the range
  // changes. In the clamped case 3 drops to the maximum and 0.1 rises to the minimum.
  const Vector3 expected =
      c.stored ? glm::clamp(c.scale, Vector3(prefs::kScaleRange.min), Vector3(prefs::kScaleRange.max)) : Vector3(1);
  EXPECT_EQ(inst().StoredScale(), expected);
  EXPECT_EQ(inst().CurrentScale(), expected);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(World(k), expected * list().knots[k]) << k;
  // Rods still span their knots.
  for (int k = 0; k < 6; ++k)
    for (IConnection* con : K(k)->Connections()) {
      auto* mc = dynamic_cast<MeshConnection*>(con);
      const Vector3 a = KnotWorldPosition(mc->Knot1()), b = KnotWorldPosition(mc->Knot2());
      EXPECT_NEAR(Distance(mc->GetTransform().Position(), (a + b) * 0.5f), 0, 1e-5f);
      // A rod's y scale is half the distance between its knots, so two units give 1. With a scale
      // per axis, the rods of different directions get different lengths.
      EXPECT_FLOAT_EQ(mc->GetTransform().LocalScale().y, Distance(a, b) * 0.5f);
    }
}

// Each case runs as its own test on a freshly loaded scene, named after the case.
INSTANTIATE_TEST_SUITE_P(Preferences, StoredScale,
                         ::testing::Values(ScaleCase{"None", false, {}}, ScaleCase{"Double", true, {2, 2, 2}},
                                           ScaleCase{"PerAxis", true, {1.5f, 0.5f, 1.75f}},
                                           // Beyond what the options offer: clamped to it.
                                           ScaleCase{"Clamped", true, {3, 0.1f, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Instantiation, ConnectionWidthComesFromTheStoreOrIsWrittenThere) {
  struct Case {
    // The -1 case stores nothing and expects the default of 0.2.
    float stored;  // < 0: none
    float width;
  } cases[] = {{-1, 0.2f}, {0.35f, 0.35f}};
  for (const Case& c : cases) {
    LoadLevel(Square(), nullptr, WithPrefs([c](engine::PreferenceStore& p) {
                if (c.stored >= 0) p.SetFloat("ConnectionSize", c.stored);
              }));
    // This holds for the first case too, where the test wrote nothing: loading stores the width it
    // falls back on.
    EXPECT_TRUE(h->GetEngine().Preferences().HasKey("ConnectionSize"));
    EXPECT_FLOAT_EQ(h->GetEngine().Preferences().GetFloat("ConnectionSize"), c.width);
    for (IConnection* con : K(0)->Connections()) {
      const Vector3 s = dynamic_cast<MeshConnection*>(con)->GetTransform().LocalScale();
      // The width applies to x and z alike, while y carries the length.
      EXPECT_FLOAT_EQ(s.x, c.width);
      EXPECT_FLOAT_EQ(s.z, c.width);
      EXPECT_FLOAT_EQ(s.y, 1.0f) << "the length stays: half of 2 units";
    }
  }
}

TEST_F(Instantiation, UniformScaleReplacesKnotsAndRods) {
  LoadLevel(Partial());
  Stroke({0, 2});  // a coloured rod, drawn wider
  auto* coloured = dynamic_cast<MeshConnection*>(K(0)->GetConnectionToKnot(K(2)));
  // Read before rescaling, while the rod still has its coloured width, to show below which width
  // is carried over.
  const float widened = coloured->GetTransform().LocalScale().x;
  inst().UpdateScale(2);
  EXPECT_EQ(inst().CurrentScale(), Vector3(2));
  for (int k = 0; k < 6; ++k) EXPECT_EQ(World(k), 2.0f * list().knots[k]);
  // Neighbours are 2 units apart, so at scale 2 they are 4 apart, and half of that is the rod's y
  // scale.
  EXPECT_FLOAT_EQ(coloured->GetTransform().LocalScale().y, 2.0f) << "half of the new 4-unit distance";
  EXPECT_NEAR(Distance(coloured->GetTransform().Position(), (World(0) + World(2)) * 0.5f), 0, 1e-5f);
  EXPECT_FLOAT_EQ(coloured->scale.x, widened) << "the widened width becomes the base";
}

TEST_F(Instantiation, AllLinesConnectedAsksOnlyForFinishedLines) {
  LoadLevel(Partial());
  EXPECT_FALSE(inst().AllLinesConnected());
  EXPECT_FALSE(inst().IsFinished());
  Stroke({0, 2, 4});
  // Red's line is finished, but blue has none yet.
  EXPECT_FALSE(inst().AllLinesConnected());
  Stroke({1, 3});
  EXPECT_TRUE(inst().AllLinesConnected());
  // The two questions differ: one asks about lines, the other also about knots that lie on no
  // line.
  EXPECT_FALSE(inst().IsFinished()) << "knot 5 is still uncoloured";
}

TEST_F(Instantiation, RemovalForgetsThePuzzle) {
  LoadLevel(Partial());
  Stroke({0, 2, 4});
  const size_t children = ps.puzzleParent->ChildCount();
  // The 3 by 2 plane has six knots and seven edges, four along its length and three across.
  ASSERT_EQ(children, 6u + 7u);
  // A copy of the list, since the parent's own children change on removal.
  std::vector<engine::SceneObject*> before = ps.puzzleParent->Children();
  inst().RemoveInstantiatedKnotList();
  // Checked before the next Step, because the objects are marked as destroyed at once but leave
  // the parent only with the frame.
  for (auto* c : before) EXPECT_TRUE(c->IsDestroyed());
  EXPECT_TRUE(inst().knots.empty());
  EXPECT_FALSE(inst().AllLinesConnected());
  EXPECT_FALSE(inst().IsFinished());
  h->Step();
  EXPECT_EQ(ps.puzzleParent->ChildCount(), 0u);
  // Play goes on over the empty parent without touching what is gone.
  h->Tap({540, 960});
  // Raises the colouring event by hand, so its listeners have to cope with a puzzle that is gone.
  input().DispatchKnotColorized();
  h->Step();

  // A new puzzle can be instantiated on the same parent.
  inst().InstantiateKnotList(std::make_shared<KnotLIst>(Square()), Vector3(0), Vector3(1));
  EXPECT_EQ(ps.puzzleParent->ChildCount(), 8u);
  // Unlike the removal above, this one needs no Step before the parent is empty.
  inst().RemoveInstantiatedImmediate();
  EXPECT_EQ(ps.puzzleParent->ChildCount(), 0u) << "gone at once";
}

TEST_F(Instantiation, InstantiatingAnnouncesTheParentToItsListeners) {
  LoadLevel(Square());
  std::vector<engine::SceneObject*> seen;
  // Subscribed after the load, so only the second instantiation is recorded.
  Subscription s = inst().KnotListInstantiated.Subscribe([&](engine::SceneObject* p) { seen.push_back(p); });
  inst().InstantiateKnotList(std::make_shared<KnotLIst>(Partial()), Vector3(10, 0, 0), Vector3(1));
  EXPECT_EQ(seen, std::vector<engine::SceneObject*>{ps.puzzleParent});
  EXPECT_EQ(inst().CurrentOffset(), Vector3(10, 0, 0));
  // With scale 1 the offset is simply added to the graph position.
  EXPECT_EQ(World(5), Vector3(10, 0, 0) + list().knots[5]);
}

TEST_F(Instantiation, TheAverageDistanceIsLogged) {
  LogCapture log;
  // The capture already exists here because both messages are written during the load. The square
  // has a single colour, so the average is the distance of one pair of ends.
  LoadLevel(Square());
  // Ends 0 (-1, -1) and 2 (1, -1): two units apart.
  EXPECT_EQ(log.Count("Average distance2"), 2u) << "on start and in the instantiation";
}

TEST_F(Instantiation, KnotTouchAreasReachHalfWayToTheNeighbours) {
  LoadLevel(Partial(), nullptr, WithPrefs([](engine::PreferenceStore& p) {
              p.SetFloat("Scalex", 1.5f);
              p.SetFloat("Scaley", 1.5f);
              p.SetFloat("Scalez", 1.5f);
            }));
  // Knots are 2 units apart in the graph, times the stored scale of 1.5.
  const float spacing = 3.0f;
  EXPECT_FLOAT_EQ(ps.touchArea->Radius(), ps.touchArea->reach * spacing);
  for (int k = 0; k < 6; ++k) {
    auto* sc = inst().knots[k]->GetComponent<engine::SphereCollider>();
    // The collider's radius is in the knot's local units; multiplying by the world scale makes
    // knots of different sizes comparable.
    const float scale = inst().knots[k]->transform.LossyScale().x;
    EXPECT_FLOAT_EQ(sc->radius * scale, ps.touchArea->Radius()) << "end and plain knots alike, knot " << k;
  }
  // A press between two knots but nearer one of them finds it.
  h->Press(Screen(0) + (Screen(2) - Screen(0)) * 0.4f);
  // Knot 0 is an end knot and so already coloured, which a press needs in order to select it.
  EXPECT_EQ(input().Last(), K(0));
  h->Release();
}

TEST_F(Instantiation, ASceneEnteredWithoutAPuzzleStaysEmpty) {
  LogCapture log;
  // The hand-over record is static, so anything left in it by another test would count as a
  // puzzle.
  StaticLevelDat::Clear();
  PlaySceneOptions o;
  o.source = PuzzleSource::Level;
  Load(o);
  EXPECT_EQ(inst().list, nullptr);
  EXPECT_TRUE(inst().knots.empty());
  EXPECT_EQ(ps.puzzleParent->ChildCount(), 0u);
  EXPECT_FALSE(log.Errors().empty());
  EXPECT_TRUE(log.Contains("gave no puzzle"));
  EXPECT_FALSE(inst().AllLinesConnected());
  // Without a puzzle the label counts no colours at all and still shows a valid text.
  EXPECT_EQ(ps.colorsConnectedLabel->text, "0/0 Colors");
  // Nothing is expected after the drag and the extra frames: the test passes if they run through
  // without a puzzle.
  h->Drag({{300, 900}, {500, 900}, {700, 900}});
  h->Step(3);
}

}  // namespace
}  // namespace knotwork::game::testing
