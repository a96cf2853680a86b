// Knot and connection components and their factories in a scene of their
// own: colours by material swap, the light, the rod's width and placement.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/collider.h"
#include "engine/harness.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "play/color_controller.h"
#include "play/connection_behaviour.h"
#include "play/knot_behaviour.h"
#include "play/knot_behaviour_factory.h"
#include "play/knot_factory.h"
#include "play/line_renderer_connection_factory.h"
#include "play/mesh_connection.h"
#include "play/mesh_render_connection_factory.h"

namespace knotwork {
namespace {

using engine::MaterialRef;

// Builds a small scene by hand and checks knots, rods and line connections straight from their
// factories, with no puzzle loaded. Build makes a colour table, one template per kind of object,
// and two factories that share the table. The tests then create objects through the factories, or
// straight from a template, and recolour or fade them. The renderer's material, the light and the
// transform are what they read back. The factories only place and wire an object, so a test that
// needs knots to know their connections has to register these itself.
class KnotsAndRods : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each test, so every test gets its own harness and
  // scene. Build runs through the registered scene callback, and the pointers below are null until
  // then.
  void SetUp() override {
    h.RegisterScene(0, "Parts", [this](engine::Scene& s) { Build(s); });
    h.LoadScene(0);
  }

  // Order matters here: the colour table and the templates must exist before the factories at the
  // end take pointers to them.
  void Build(engine::Scene& s) {
    cc = s.CreateObject("Colors")->AddComponent<ColorController>();
    // Four entries, so the valid colour indices are 0 to 3. Each index has its own shade: index 2
    // gives (0.4, 0.5, 0.6) when opaque and (0.4, 0.5, 1) with alpha 0.2 when see-through. Both
    // tables must keep the same length, because one index selects from either.
    for (int c = 0; c < 4; ++c) {
      cc->colors.push_back(std::make_shared<engine::Material>("c" + std::to_string(c), engine::Color{0.2f * c, 0.5f, 1 - 0.2f * c, 1}));
      cc->transparentColors.push_back(std::make_shared<engine::Material>("t" + std::to_string(c), engine::Color{0.2f * c, 0.5f, 1, 0.2f}, true));
    }
    knotTemplate = s.CreateTemplate("Knot");
    knotTemplate->AddComponent<engine::MeshHolder>()->SetMesh(engine::primitives::Sphere());
    knotTemplate->AddComponent<engine::MeshRenderer>();
    knotTemplate->AddComponent<engine::SphereCollider>();
    knotTemplate->AddComponent<KnotBehaviour>();
    // Not handed to the knot factory here; a test that wants lit knots sets both the switch and
    // this template before it makes a knot.
    lightTemplate = s.CreateTemplate("Glow");
    lightTemplate->AddComponent<engine::Light>();
    rodTemplate = s.CreateTemplate("Rod");
    rodTemplate->AddComponent<engine::MeshHolder>()->SetMesh(engine::primitives::Rod());
    rodTemplate->AddComponent<engine::MeshRenderer>();
    rodTemplate->AddComponent<MeshConnection>();
    // Carries a line renderer as well as a mesh renderer, because the connection tests look at the
    // material on both.
    lineTemplate = s.CreateTemplate("Line");
    lineTemplate->AddComponent<engine::LineRenderer>();
    lineTemplate->AddComponent<engine::MeshRenderer>();
    lineTemplate->AddComponent<ConnectionBehaviour>();
    parent = s.CreateObject("Puzzle");
    auto* f = s.CreateObject("Factories");
    knots = f->AddComponent<KnotBehaviourFactory>();
    knots->prefab = knotTemplate;
    knots->cc = cc;
    rods = f->AddComponent<MeshRenderConnectionFactory>();
    rods->prefab = rodTemplate;
    rods->cc = cc;
  }

  // Goes through the colouring factory, so the knot already shows colour 0 when it is returned.
  KnotBehaviour* MakeKnot(Vector3 p, bool end, int id) {
    return knots->CreateKnot(p, end, parent, id)->GetComponent<KnotBehaviour>();
  }
  // Tests compare the result with entries of the colour table, which shows which entry was picked
  // and not just a similar shade.
  MaterialRef Shown(engine::Component* c) { return c->GetComponent<engine::MeshRenderer>()->GetMaterial(); }

  // The raw pointers that follow refer to objects made in this harness's scene; the fixture does
  // not delete them.
  engine::Harness h;
  ColorController* cc = nullptr;
  engine::SceneObject *knotTemplate = nullptr, *lightTemplate = nullptr, *rodTemplate = nullptr,
                      *lineTemplate = nullptr, *parent = nullptr;
  KnotBehaviourFactory* knots = nullptr;
  MeshRenderConnectionFactory* rods = nullptr;
};

// An end knot keeps scale 1 and a middle knot shrinks to 0.65, so the difference comes from making
// the middle ones smaller. No light appears, as the factory was not asked for one.
TEST_F(KnotsAndRods, KnotsAreMadeUncolouredEndsLarger) {
  KnotBehaviour* end = MakeKnot({1, 2, 3}, true, 4);
  KnotBehaviour* mid = MakeKnot({-1, 0, 0}, false, 5);
  EXPECT_EQ(end->Object()->Parent(), parent);
  EXPECT_EQ(end->GetTransform().Position(), Vector3(1, 2, 3));
  EXPECT_EQ(end->GetTransform().LocalScale(), Vector3(1));
  EXPECT_EQ(mid->GetTransform().LocalScale(), Vector3(0.65f));
  EXPECT_EQ(end->Id(), 4);
  EXPECT_TRUE(end->End());
  EXPECT_FALSE(mid->End());
  EXPECT_EQ(end->Color(), 0);
  EXPECT_EQ(Shown(end), cc->colors[0]);
  EXPECT_EQ(end->ligth, nullptr);
}

TEST_F(KnotsAndRods, ColouringSwapsTheMaterialAndTheLightFollows) {
  // Both fields are read while a knot is being made, so they have to be set before MakeKnot.
  knots->createLigth = true;
  knots->ligthPrefab = lightTemplate;
  KnotBehaviour* k = MakeKnot({0, 0, 0}, true, 0);
  ASSERT_NE(k->ligth, nullptr);
  EXPECT_EQ(k->ligth->Object()->Parent(), k->Object());
  k->Colorize(2);
  EXPECT_EQ(k->Color(), 2);
  EXPECT_EQ(Shown(k), cc->colors[2]);
  EXPECT_EQ(k->ligth->color, cc->colors[2]->color);
  // Entry 0 of the table is (0, 0.5, 1), so the black light is a special case for index 0 and not
  // a copy of the material's colour.
  k->Colorize(0);
  EXPECT_EQ(k->ligth->color, (engine::Color{0, 0, 0, 1})) << "colour 0 turns the light black";

  // The colour has to be set before the lock, since a locked knot ignores Colorize. Index 3 then
  // stays in place for the see-through checks, which pick their material by it.
  k->Colorize(3);
  k->SetLocked(true);
  k->Colorize(1);
  EXPECT_EQ(k->Color(), 3) << "locked";
  EXPECT_EQ(Shown(k), cc->colors[3]);
  EXPECT_EQ(k->ligth->color, cc->colors[3]->color);
  k->MakeTransparent(true);
  EXPECT_EQ(Shown(k), cc->transparentColors[3]) << "see-through works while locked";
  EXPECT_TRUE(k->transparent);
  k->MakeTransparent(false);
  EXPECT_EQ(Shown(k), cc->colors[3]);
}

TEST_F(KnotsAndRods, AColourBeyondTheTableFailsAfterTheFieldIsWritten) {
  KnotBehaviour* k = MakeKnot({0, 0, 0}, false, 0);
  // The table ends at index 3. The index is stored before the lookup throws, so Color() reads 4
  // afterwards, and MakeTransparent, which looks up the stored index, throws as well.
  EXPECT_THROW(k->Colorize(4), std::out_of_range);
  EXPECT_EQ(k->Color(), 4);
  EXPECT_THROW(k->MakeTransparent(true), std::out_of_range);
}

TEST_F(KnotsAndRods, RodsSpanTheirKnotsAlongTheirLongAxis) {
  // The directions cover both senses of the mesh's own y axis, the two other axes and a slanted
  // one. Straight down is the delicate case: a half turn from up to down has no unique axis.
  struct Case {
    Vector3 a, b;
  } cases[] = {
      {{0, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {0, 2, 0}}, {{0, 0, 0}, {0, -3, 0}},
      {{1, 1, 1}, {1, 1, -2}}, {{-1, 2, 0.5f}, {1.5f, -0.5f, 2}},
  };
  for (const Case& c : cases) {
    KnotBehaviour* ka = MakeKnot(c.a, true, 0);
    KnotBehaviour* kb = MakeKnot(c.b, false, 1);
    engine::SceneObject* rod = rods->CreateConnection(ka, kb, c.a, c.b, parent);
    auto* mc = rod->GetComponent<MeshConnection>();
    EXPECT_EQ(mc->Knot1(), ka);
    EXPECT_EQ(mc->Knot2(), kb);
    EXPECT_EQ(mc->Color, 0);
    EXPECT_TRUE(ka->Connections().empty()) << "the factory does not register the rod";
    // The mesh is 2 units long, so the y scale is half the distance. From (0, 0, 0) to (0, -3, 0)
    // that is 1.5, and 2 * 1.5 gives back the 3 units.
    const float half = Distance(c.a, c.b) * 0.5f;
    EXPECT_EQ(mc->scale, Vector3(0.3f, half, 0.3f));
    // The rod mesh runs from y = -1 to y = 1: its ends land on the knots.
    const engine::Transform& t = rod->transform;
    // The rod has a direction: its top must land on the second knot and its bottom on the first,
    // so a rod turned end for end fails here.
    const Vector3 top = t.TransformPoint({0, 1, 0}), bottom = t.TransformPoint({0, -1, 0});
    EXPECT_NEAR(Distance(top, c.b), 0, 1e-4f) << c.b.x << "," << c.b.y << "," << c.b.z;
    EXPECT_NEAR(Distance(bottom, c.a), 0, 1e-4f);
  }
}

TEST_F(KnotsAndRods, AColouredRodIsWiderAndKeepsItsLength) {
  KnotBehaviour* a = MakeKnot({0, 0, 0}, true, 0);
  KnotBehaviour* b = MakeKnot({0, 3, 0}, true, 1);
  auto* mc = rods->CreateConnection(a, b, {0, 0, 0}, {0, 3, 0}, parent)->GetComponent<MeshConnection>();
  // Replaces the scale the factory stored. Colorize works from this field, so the widths below
  // follow from 0.2 and not from the factory's 0.3; 1.5 is again half of the 3 units between the
  // knots.
  mc->scale = Vector3(0.2f, 1.5f, 0.2f);
  mc->Colorize(2);
  EXPECT_EQ(Shown(mc), cc->colors[2]);
  const Vector3 wide = mc->GetTransform().LocalScale();
  EXPECT_FLOAT_EQ(wide.x, 0.23f);
  EXPECT_FLOAT_EQ(wide.y, 1.5f);
  EXPECT_FLOAT_EQ(wide.z, 0.23f);
  // Going back to colour 0 gives exactly the stored scale. The widening starts from the field each
  // time, so repeated colouring does not add up.
  mc->Colorize(0);
  EXPECT_EQ(mc->GetTransform().LocalScale(), Vector3(0.2f, 1.5f, 0.2f));
  mc->Colorize(1);
  mc->MakeTransparent(true);
  EXPECT_EQ(Shown(mc), cc->transparentColors[1]);
  mc->MakeTransparent(false);
  EXPECT_EQ(Shown(mc), cc->colors[1]);
}

TEST_F(KnotsAndRods, NeighboursAndConnectionsInTheOrderAdded) {
  KnotBehaviour* a = MakeKnot({0, 0, 0}, true, 0);
  KnotBehaviour* b = MakeKnot({2, 0, 0}, false, 1);
  KnotBehaviour* c = MakeKnot({0, 2, 0}, false, 2);
  KnotBehaviour* far = MakeKnot({9, 9, 9}, false, 3);
  EXPECT_FALSE(a->IsNeighbour(a)) << "no connection yet";
  auto* ab = rods->CreateConnection(a, b, {0, 0, 0}, {2, 0, 0}, parent)->GetComponent<MeshConnection>();
  auto* ac = rods->CreateConnection(a, c, {0, 0, 0}, {0, 2, 0}, parent)->GetComponent<MeshConnection>();
  // Each connection is registered at both of its knots, each time with the knot at the other end.
  // Leaving out one side would make the neighbour relation one-way.
  a->AddConnection(ab, b);
  b->AddConnection(ab, a);
  a->AddConnection(ac, c);
  c->AddConnection(ac, a);
  EXPECT_EQ(a->Neighbours(), (std::vector<IKnot*>{b, c}));
  EXPECT_EQ(a->Connections(), (std::vector<IConnection*>{ab, ac}));
  EXPECT_TRUE(a->IsNeighbour(b));
  EXPECT_TRUE(b->IsNeighbour(a));
  EXPECT_FALSE(b->IsNeighbour(c));
  // The lookup compares both ends of each connection with the knot asked for, so a knot finds
  // itself as soon as it has one connection, and finds the first one added.
  EXPECT_TRUE(a->IsNeighbour(a)) << "every connection of a knot has the knot as an end";
  EXPECT_EQ(a->GetConnectionToKnot(a), ab) << "its first connection";
  EXPECT_EQ(a->GetConnectionToKnot(c), ac);
  EXPECT_EQ(a->GetConnectionToKnot(far), nullptr);
}

TEST_F(KnotsAndRods, APlainKnotFactoryNeitherColoursNorScales) {
  // Uses the same template as the colouring factory, so any difference in the result comes from
  // the factory. The template's renderer has no material, which is why null means that nothing was
  // coloured.
  auto* plain = h.GetScene().CreateObject("Plain")->AddComponent<KnotFactory>();
  plain->prefab = knotTemplate;
  plain->cc = cc;
  engine::SceneObject* obj = plain->CreateKnot({1, 0, 0}, true, parent, 7);
  auto* k = obj->GetComponent<KnotBehaviour>();
  EXPECT_EQ(k->Id(), 7);
  EXPECT_TRUE(k->End());
  EXPECT_EQ(k->cc, cc);
  EXPECT_EQ(obj->transform.LocalScale(), Vector3(1));
  EXPECT_EQ(Shown(k), nullptr) << "no material given";
}

TEST_F(KnotsAndRods, LineRendererConnectionsRunBetweenThePoints) {
  auto* f = h.GetScene().CreateObject("Lines")->AddComponent<LineRendererConnectionFactory>();
  f->prefab = lineTemplate;
  f->cc = cc;
  KnotBehaviour* a = MakeKnot({0, 0, 0}, true, 0);
  KnotBehaviour* b = MakeKnot({0, 0, 4}, true, 1);
  engine::SceneObject* obj = f->CreateConnection(a, b, {0, 0, 0}, {0, 0, 4}, parent);
  auto* lr = obj->GetComponent<engine::LineRenderer>();
  EXPECT_EQ(lr->points, (std::vector<Vector3>{{0, 0, 0}, {0, 0, 4}}));
  auto* cb = obj->GetComponent<ConnectionBehaviour>();
  EXPECT_EQ(cb->Knot1(), a);
  EXPECT_EQ(cb->Knot2(), b);
  EXPECT_EQ(lr->material, nullptr) << "not coloured";
  cb->Colorize(3);
  EXPECT_EQ(cb->Color(), 3);
  EXPECT_EQ(lr->material, cc->colors[3]);
  cb->MakeTransparent(true);
  EXPECT_EQ(Shown(cb), cc->transparentColors[3]);
  // This overload takes a material directly and has no index to store, so the 3 set earlier
  // remains.
  cb->Colorize(cc->colors[1]);
  EXPECT_EQ(Shown(cb), cc->colors[1]);
  EXPECT_EQ(cb->Color(), 3) << "a material alone leaves the colour index";
}

TEST_F(KnotsAndRods, GridConnectionsLieAlongOneAxis) {
  struct Case {
    Vector3 to;
    Vector3 position;
    Vector3 euler;
  } cases[] = {
      {{10, 0, 0}, {5, 0, 0}, {0, 0, 90}},
      {{0, 10, 0}, {0, 5, 0}, {0, 0, 0}},
      {{0, 0, 10}, {0, 0, 5}, {90, 0, 0}},
  };
  for (const Case& c : cases) {
    // Made straight from the template, so no factory has placed it and no knots are attached;
    // InitializeConnection works from the two points alone.
    engine::SceneObject* obj = h.GetScene().Instantiate(*lineTemplate);
    auto* cb = obj->GetComponent<ConnectionBehaviour>();
    // Set before the call because the thickness in x and z is kept. Only y is replaced, by half
    // the span: 10 units give 5.
    obj->transform.SetLocalScale({0.4f, 1, 0.4f});
    cb->InitializeConnection({0, 0, 0}, c.to);
    EXPECT_NEAR(Distance(obj->transform.Position(), c.position), 0, 1e-5f);
    EXPECT_NEAR(Distance(obj->transform.EulerAngles(), c.euler), 0, 1e-3f);
    EXPECT_EQ(obj->transform.LocalScale(), Vector3(0.4f, 5, 0.4f));
    // Its long axis spans the two grid points (in either sense).
    const Vector3 e1 = obj->transform.TransformPoint({0, 1, 0}), e2 = obj->transform.TransformPoint({0, -1, 0});
    // A quarter turn may put the local top at either point; about z, for instance, it can send +y
    // to -x. Both pairings are therefore measured and the smaller sum has to be zero.
    EXPECT_NEAR(std::min(Distance(e1, c.to) + Distance(e2, Vector3(0)), Distance(e2, c.to) + Distance(e1, Vector3(0))), 0, 1e-4f);
  }
}

}  // namespace
}  // namespace knotwork
