// The bridge between engine and screen: a scene set up as the game sets up
// its own is drawn where the engine's camera says its objects are, and
// backend events reach the engine's input snapshot as a player gave them.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera.h"
#include "engine/harness.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/widgets.h"
#include "platform/scene_bridge.h"
#include "render_fixture.h"

namespace knotwork::platform::testing {
namespace {

using namespace knotwork::engine;

// These tests check the path from engine to screen and from backend events to engine input. The
// drawing tests register a scene, load and step it, then have a SceneBridge turn it into a
// DrawFrame that is drawn and read back as pixels. Sample points come from the engine's camera or
// from a widget's world corners, so placement is checked against the engine's own answer. Pointers
// set inside a scene callback are read outside it only after LoadScene and Step. The InputBridge
// tests need no renderer: they feed events and compare the resulting snapshots.
class SceneBridgeTest : public RenderFixture {
 protected:
  // Rotation is left to the caller, which is why the object is returned. One material may be
  // passed for several shapes, which then share it and change together.
  SceneObject* AddShape(Scene& s, const MeshRef& mesh, Vector3 at, MaterialRef m, Vector3 scale = Vector3(1)) {
    SceneObject* o = s.CreateObject("shape");
    o->transform.SetPosition(at);
    o->transform.SetLocalScale(scale);
    o->AddComponent<MeshHolder>()->SetMesh(mesh);
    o->AddComponent<MeshRenderer>()->SetMaterial(std::move(m));
    return o;
  }

  // Draws the harness's scene and returns the pixels.
  std::vector<uint8_t> DrawScene(Harness& h, SceneBridge& bridge, const std::string& shot = "") {
    // A fresh frame per call keeps views of an earlier draw out of this one. Only the 3D views are
    // built here; a test that wants widgets has to fill its own frame.
    DrawFrame f;
    bridge.BuildViews(h.GetScene(), width_, height_, f);
    return Draw(f, shot);
  }

  // The camera counts rows up from the bottom and the pixels count down from the top, so in an
  // image 100 rows high, y 0 is row 99. The depth in s.z is dropped: a point hidden behind another
  // object reads that object's colour.
  Pixel AtWorld(const std::vector<uint8_t>& px, const engine::Camera& cam, Vector3 world) {
    const Vector3 s = cam.WorldToScreenPoint(world);
    return At(px, {static_cast<int>(s.x), height_ - 1 - static_cast<int>(s.y)});
  }
};

TEST_F(SceneBridgeTest, ObjectsAreDrawnWhereTheEnginesCameraProjectsThem) {
  Harness h({width_, height_});
  engine::Camera* cam = nullptr;
  const auto red = std::make_shared<Material>("red", colors::Red);
  // Only the rod is lit. The knots and the triangle can be held to exact colours although a light
  // is on, while the rod gets bounds.
  const auto blue = std::make_shared<Material>("blue", colors::Blue, false, MaterialKind::Lit);
  h.RegisterScene(0, "bridge", [&](Scene& s) {
    SceneObject* c = s.CreateObject("camera");
    cam = c->AddComponent<engine::Camera>();
    cam->backgroundColor = {0.05f, 0.05f, 0.08f, 1};
    // Turned, so a mirror image or a wrong winding would show.
    c->transform.SetPosition({4, 3, -8});
    c->transform.LookAt({0, 0, 0});
    AddShape(s, primitives::Sphere(), {-1.5f, 0, 0}, red);
    // A rod lying along x between two knots.
    SceneObject* rod = AddShape(s, primitives::Rod(), {0, 0, 0}, blue, {0.3f, 1.5f, 0.3f});
    // The rod mesh is long along y, and its y scale is half its length: 1.5 gives a rod of length
    // 3. A quarter turn about z lays it from x = -1.5 to 1.5, centre to centre of the knots.
    rod->transform.SetEulerAngles({0, 0, 90});
    AddShape(s, primitives::Sphere(), {1.5f, 0, 0}, red, Vector3(0.65f));
    // A mesh of the scene's own: one triangle above, facing the camera.
    auto tri = std::make_shared<knotwork::MeshData>();
    // Seen from the camera's side, at negative z, the corners run left, top, right, which is
    // clockwise. Reversing the order would turn the face away from the camera.
    tri->SetVertices({{-1, 2, 0}, {0, 3, 0}, {1, 2, 0}});
    tri->SetTriangles({0, 1, 2});
    tri->RecalculateNormals();
    AddShape(s, tri, {0, 0, 0}, std::make_shared<Material>("green", colors::Green));
    SceneObject* sun = s.CreateObject("sun");
    Light* l = sun->AddComponent<Light>();
    l->kind = LightKind::Directional;
    // With the camera's own rotation the light shines along the view direction, onto the faces the
    // camera sees. The camera must therefore be placed and turned before this line.
    sun->transform.SetRotation(cam->GetTransform().Rotation());
  });
  h.LoadScene(0);
  h.Step();
  SceneBridge bridge(renderer_);
  const auto px = DrawScene(h, bridge, "bridge_scene.png");
  ExpectNear(AtWorld(px, *cam, {-1.5f, 0, 0}), {255, 0, 0}, 4, "knot at -x");
  ExpectNear(AtWorld(px, *cam, {1.5f, 0, 0}), {255, 0, 0}, 4, "knot at +x");
  // A knot has radius 0.5 times its scale, so the left one ends at x = -1 and the right one starts
  // at 1.175. At 0.4 only the rod can be in view.
  const Pixel rod = AtWorld(px, *cam, {0.4f, 0, 0});
  EXPECT_GT(rod.b, 150) << "lit rod, facing the light";
  EXPECT_LT(rod.r, 40);
  // At y = 2.4 the triangle reaches from x = -0.6 to 0.6, so the sample lies well inside it.
  ExpectNear(AtWorld(px, *cam, {0, 2.4f, 0}), {0, 255, 0}, 4, "the scene's own mesh");
  // The point lies between the rod and the triangle. The background's channels add up to 0.18 *
  // 255, about 46, well under the limit of 90.
  const Pixel empty = AtWorld(px, *cam, {0, 1.2f, 0});
  EXPECT_LT(empty.r + empty.g + empty.b, 90) << "background";
  EXPECT_EQ(bridge.CachedMeshes(), 1u) << "built-in meshes need no upload";
}

TEST_F(SceneBridgeTest, SeeThroughMaterialsAndMaterialChangesShowOnTheNextFrame) {
  Harness h({width_, height_});
  engine::Camera* cam = nullptr;
  auto mat = std::make_shared<Material>("knot", colors::Red);
  h.RegisterScene(0, "bridge", [&](Scene& s) {
    SceneObject* c = s.CreateObject("camera");
    cam = c->AddComponent<engine::Camera>();
    cam->backgroundColor = colors::Black;
    c->transform.SetPosition({0, 0, -6});
    AddShape(s, primitives::Sphere(), {0, 0, 0}, mat, Vector3(2));
  });
  h.LoadScene(0);
  h.Step();
  // One bridge serves both draws, so a colour or blend mode kept from the first would show up in
  // the second.
  SceneBridge bridge(renderer_);
  ExpectNear(AtWorld(DrawScene(h, bridge), *cam, {0, 0, 0}), {255, 0, 0}, 4, "opaque");
  // Colouring swaps material colours; the next frame shows it.
  mat->color = {0, 1, 0, 0.5f};
  // No Step follows the change: building the next frame must be enough to pick it up. Half-opaque
  // green over black gives about 128 for one layer and 191 for a front and a back face; the bounds
  // admit both but not an opaque 255.
  mat->seeThrough = true;
  const Pixel p = AtWorld(DrawScene(h, bridge), *cam, {0, 0, 0});
  EXPECT_GT(p.g, 100);
  EXPECT_LT(p.g, 230) << "blended over the dark background";
  EXPECT_LT(p.r, 10);
}

TEST_F(SceneBridgeTest, WidgetsAreDrawnInTheirRectanglesWithTheirFillAndClip) {
  Harness h({width_, height_});
  RectTransform *panelRect = nullptr, *starRect = nullptr, *listRect = nullptr, *itemRect = nullptr;
  h.RegisterScene(0, "widgets", [&](Scene& s) {
    SceneObject* cam = s.CreateObject("camera");
    cam->AddComponent<engine::Camera>()->backgroundColor = colors::Black;
    SceneObject* root = s.CreateObject("canvas");
    root->AddComponent<Canvas>();
    // Makes a child of the given parent with its own RectTransform. Anchors are left at their
    // defaults, and the checks below ask for the final corners instead of working them out from
    // pos and size.
    auto widget = [&](const char* name, SceneObject* parent, Vector2 pos, Vector2 size) {
      SceneObject* o = s.CreateObject(name, parent);
      auto* rt = o->AddComponent<RectTransform>();
      rt->sizeDelta = size;
      rt->SetAnchoredPosition(pos);
      return o;
    };
    SceneObject* panel = widget("panel", root, {-250, 0}, {400, 300});
    panelRect = panel->GetComponent<RectTransform>();
    auto* img = panel->AddComponent<Image>();
    img->sprite = "panel";
    img->color = colors::Blue;
    // The label covers exactly the panel's rectangle, so ink found while scanning the panel is the
    // label's.
    SceneObject* label = widget("label", panel, {0, 0}, {400, 300});
    auto* text = label->AddComponent<Text>();
    text->text = "Level 3";
    text->fontSize = 90;
    SceneObject* star = widget("star", root, {300, 300}, {200, 200});
    starRect = star->GetComponent<RectTransform>();
    auto* starImg = star->AddComponent<Image>();
    starImg->sprite = "star";
    starImg->type = ImageType::Filled;
    starImg->fillMethod = engine::FillMethod::Radial360;
    starImg->SetFillAmount(0.5f);
    starImg->color = {1, 1, 0, 1};
    // A scroll view whose item hangs below its viewport's bottom edge.
    SceneObject* list = widget("list", root, {300, -300}, {300, 200});
    listRect = list->GetComponent<RectTransform>();
    // The ScrollView is the only thing here that can clip the item. The list has no image of its
    // own, so the area around the item stays black.
    auto* view = list->AddComponent<ScrollView>();
    SceneObject* content = widget("content", list, {0, 0}, {300, 200});
    view->content = content->GetComponent<RectTransform>();
    // Item and viewport are both 200 high, so an offset of -150 leaves a strip of 50 units inside
    // the viewport and hangs the other 150 below it.
    SceneObject* item = widget("item", content, {0, -150}, {300, 200});
    itemRect = item->GetComponent<RectTransform>();
    item->AddComponent<Image>()->color = colors::Red;
  });
  h.LoadScene(0);
  h.Step();
  SceneBridge bridge(renderer_);
  DrawFrame f;
  bridge.BuildViews(h.GetScene(), width_, height_, f);
  // Views and interface go into the same frame. The camera sees no meshes and supplies just the
  // black background that the dark checks rely on.
  bridge.BuildInterface(h.GetScene(), f);
  const auto px = Draw(f, "bridge_widgets.png");
  auto at = [&](Vector2 screen) { return At(px, {static_cast<int>(screen.x), height_ - 1 - static_cast<int>(screen.y)}); };
  // Corners 0 and 2 are the bottom left and the top right, enough to describe a rectangle that is
  // not turned. They are used directly as screen points.
  auto corners = [](RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return std::pair{Vector2(c[0]), Vector2(c[2])};
  };
  auto [p0, p1] = corners(panelRect);
  // Four pixels in from the left edge, at half height, the sample is clear of the corners and of
  // the label's letters.
  const Pixel panelEdge = at({p0.x + 4, (p0.y + p1.y) / 2});
  EXPECT_GT(panelEdge.b, 200) << "panel colour at its left edge";
  EXPECT_LT(panelEdge.r, 30);
  int ink = 0;
  // The panel is pure blue, so a strong red channel can only come from a letter.
  for (float x = p0.x; x < p1.x; ++x)
    for (float y = p0.y; y < p1.y; ++y)
      if (at({x, y}).r > 200) ++ink;
  EXPECT_GT(ink, 100) << "the label's white letters on the panel";
  auto [s0, s1] = corners(starRect);
  // The two star samples mirror each other about the vertical centre line and stay close to the
  // middle, where the star is solid. A half turn clockwise from the top fills the right one and
  // leaves the left one empty.
  const Vector2 sc = (s0 + s1) * 0.5f, half = (s1 - s0) * 0.5f;
  EXPECT_GT(at(sc + Vector2(half.x * 0.15f, half.y * 0.1f)).r, 200) << "right half of the star, filled clockwise";
  EXPECT_LT(at(sc + Vector2(-half.x * 0.15f, half.y * 0.1f)).r, 30) << "left half not yet";
  auto [l0, l1] = corners(listRect);
  auto [i0, i1] = corners(itemRect);
  // An assertion, because the clipping check at the end would pass for no reason if the item never
  // reached below the viewport.
  ASSERT_LT(i0.y, l0.y) << "the item reaches below the viewport";
  EXPECT_GT(at({(l0.x + l1.x) / 2, l0.y + 3}).r, 200) << "item inside the viewport";
  EXPECT_LT(at({(l0.x + l1.x) / 2, l0.y - 6}).r, 30) << "item clipped below the viewport";
}

TEST(InputBridge, EventsReachTheSnapshotInTheEnginesScreenSpace) {
  InputBridge in;
  const int h = 800;
  auto ev = [](BackendEvent::Kind k, float x, float y, int64_t id = 0) {
    BackendEvent e;
    e.kind = k;
    e.x = x;
    e.y = y;
    e.touchId = id;
    return e;
  };
  // Browser touch ids are arbitrary numbers; the engine sees 0 and 1.
  in.Feed(ev(BackendEvent::Kind::TouchDown, 100, 700, 987654321), h);
  in.Feed(ev(BackendEvent::Kind::TouchDown, 300, 100, 42), h);
  BackendEvent esc;
  esc.kind = BackendEvent::Kind::KeyDown;
  esc.key = KeyCode::Escape;
  in.Feed(esc, h);
  InputSnapshot s = in.NextSnapshot();
  ASSERT_EQ(s.TouchCount(), 2);
  EXPECT_EQ(s.GetTouch(0).fingerId, 0);
  EXPECT_EQ(s.GetTouch(1).fingerId, 1);
  EXPECT_EQ(s.GetTouch(0).position, Vector2(100, 100)) << "rows flipped: origin bottom left";
  EXPECT_EQ(s.GetTouch(1).position, Vector2(300, 700));
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(s.KeyWentDown(Key::Escape));

  // Moving from row 700 to 690 is upwards, so after the flip y grows from 100 to 110 and both
  // deltas are positive.
  in.Feed(ev(BackendEvent::Kind::TouchMove, 110, 690, 987654321), h);
  // The lifted finger is still listed in the next snapshot, with phase Ended, so the count there
  // stays at 2.
  in.Feed(ev(BackendEvent::Kind::TouchUp, 300, 100, 42), h);
  s = in.NextSnapshot();
  ASSERT_EQ(s.TouchCount(), 2);
  EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2(10, 10));
  EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Ended);
  // A new finger takes the lowest free id again.
  in.Feed(ev(BackendEvent::Kind::TouchDown, 5, 5, 7), h);
  s = in.NextSnapshot();
  // The new touch is found by its phase, so the test does not depend on the order of the list. If
  // no touch began, -1 makes the check fail.
  int began = -1;
  for (const Touch& t : s.touches)
    if (t.phase == TouchPhase::Began) began = t.fingerId;
  EXPECT_EQ(began, 1);

  // Focus lost: whatever was held is let go.
  in.Feed(ev(BackendEvent::Kind::MouseDown, 10, 10), h);
  s = in.NextSnapshot();
  EXPECT_TRUE(s.MouseHeld(0));
  in.Feed(ev(BackendEvent::Kind::FocusLost, 0, 0), h);
  s = in.NextSnapshot();
  EXPECT_FALSE(s.MouseHeld(0));
}

// A sample of the mapping, not the full table. Key::Count is the answer for a key without an
// engine counterpart, here F5 and Unknown.
TEST(InputBridge, EveryKeyTheEngineKnowsMapsToItself) {
  struct Case {
    KeyCode from;
    Key to;
  };
  for (const Case c : {Case{KeyCode::Escape, Key::Escape}, Case{KeyCode::Left, Key::Left}, Case{KeyCode::A, Key::A},
                       Case{KeyCode::Z, Key::Z}, Case{KeyCode::Num9, Key::Num9}, Case{KeyCode::RightAlt, Key::RightAlt},
                       Case{KeyCode::Plus, Key::Plus}, Case{KeyCode::F5, Key::Count},
                       Case{KeyCode::Unknown, Key::Count}})
    EXPECT_EQ(ToEngineKey(c.from), c.to) << KeyName(c.from);
}

// The looks of the colour schemes as the renderer draws them: a lit colour
// that glows stays bright on its shadow side, a flat colour ignores the
// light, and a light that is switched off lights nothing.
TEST_F(SceneBridgeTest, EmissionKeepsTheShadowSideBrightAndADisabledLightShinesNothing) {
  Harness h({width_, height_});
  engine::Camera* cam = nullptr;
  Light* sun = nullptr;
  // Each call makes a separate material of the same base colour, so the three balls differ only in
  // emission and kind.
  auto material = [](float emission, MaterialKind kind) {
    auto m = std::make_shared<Material>("c", Color{0.9f, 0.3f, 0.2f, 1}, false, kind);
    m->emission = emission;
    return m;
  };
  // Balls 1.8 wide at a spacing of 2.2 leave gaps of 0.4, so none covers its neighbour.
  const float xs[3] = {-2.2f, 0, 2.2f};
  h.RegisterScene(0, "looks", [&](Scene& s) {
    SceneObject* c = s.CreateObject("camera");
    cam = c->AddComponent<engine::Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
    c->transform.SetPosition({0, 0, -8});
    AddShape(s, primitives::Sphere(), {xs[0], 0, 0}, material(0, MaterialKind::Lit), Vector3(1.8f));
    AddShape(s, primitives::Sphere(), {xs[1], 0, 0}, material(0.55f, MaterialKind::Lit), Vector3(1.8f));
    AddShape(s, primitives::Sphere(), {xs[2], 0, 0}, material(0, MaterialKind::Unlit), Vector3(1.8f));
    // Shining towards the camera: the sides the camera sees are in shadow.
    SceneObject* l = s.CreateObject("sun");
    sun = l->AddComponent<Light>();
    sun->kind = LightKind::Directional;
    // Half a turn about y points the light along negative z, towards the camera at z = -8.
    l->transform.SetEulerAngles({0, 180, 0});
  });
  h.LoadScene(0);
  h.Step();
  SceneBridge bridge(renderer_);
  const auto px = DrawScene(h, bridge, "bridge_scheme_looks.png");
  // The balls have radius 0.9, so z = -0.85 is just behind the front surface and projects near the
  // middle of the visible side.
  const Pixel shaded = AtWorld(px, *cam, {xs[0], 0, -0.85f});
  const Pixel glowing = AtWorld(px, *cam, {xs[1], 0, -0.85f});
  const Pixel flat = AtWorld(px, *cam, {xs[2], 0, -0.85f});
  EXPECT_GT(glowing.r, shaded.r + 30) << "the glow lights its own shadow side";
  EXPECT_GT(flat.r, glowing.r) << "but a flat colour is brighter still";
  // The material colour times 255: 0.9 gives 230, 0.3 gives 77 and 0.2 gives 51.
  ExpectNear(flat, {230, 77, 51}, 8, "flat colour whatever the light");

  // The scene is not stepped again, so the bridge has to look at the enabled state while it builds
  // the view. The frame is only inspected, not drawn.
  sun->SetEnabled(false);
  DrawFrame f;
  bridge.BuildViews(h.GetScene(), width_, height_, f);
  EXPECT_FALSE(f.views[0].light.on) << "a light switched off by its scheme shines nothing";
}

}  // namespace
}  // namespace knotwork::platform::testing
