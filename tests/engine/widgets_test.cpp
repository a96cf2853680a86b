// Widgets: layout against a canvas that scales with the screen, and
// controls driven by real pointer input through the harness.
#include <gtest/gtest.h>

#include "core/log.h"
#include "engine/harness.h"
#include "engine/widgets.h"

namespace knotwork::engine {
namespace {

// A 540 x 960 screen under a 1080 x 1920 canvas: one canvas unit is half a
// pixel.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.RegisterScene(0, "ui", [this](Scene& s) {
      canvasObject = s.CreateObject("Canvas");
      canvas = canvasObject->AddComponent<Canvas>();
    });
    h.LoadScene(0);
  }

  // A widget with its rectangle: anchors at `anchor`, pivot at the centre.
  SceneObject* Widget(const std::string& name, Vector2 anchor, Vector2 size, Vector2 at, SceneObject* parent = nullptr) {
    SceneObject* o = h.GetScene().CreateObject(name, parent ? parent : canvasObject);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->sizeDelta = size;
    r->SetAnchoredPosition(at);
    return o;
  }
  Button* MakeButton(const std::string& name, Vector2 at, int* presses, SceneObject* parent = nullptr) {
    SceneObject* o = Widget(name, {0.5f, 0.5f}, {200, 100}, at, parent);
    auto* img = o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = img;
    b->onPress.Add([presses] { ++*presses; });
    return b;
  }
  // Screen point of a canvas point (origin at the canvas's bottom left).
  Vector2 Screen(Vector2 canvasPoint) { return canvas->CanvasToScreenPoint(canvasPoint); }
  Vector2 Centre() { return Screen({540, 960}); }

  Harness h{{540, 960}, 1.0f / 60};
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

TEST_F(WidgetTest, RectanglesResolveAgainstTheScaledCanvas) {
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
  EXPECT_EQ(canvas->Size(), Vector2(1080, 1920));
  SceneObject* corner = Widget("corner", {0, 0}, {200, 100}, {0, 0});
  auto* r = corner->GetComponent<RectTransform>();
  r->pivot = {0, 0};
  r->SetAnchoredPosition({10, 20});
  SceneObject* stretch = Widget("stretch", {0, 0}, {-100, -100}, {0, 0});
  auto* s = stretch->GetComponent<RectTransform>();
  s->anchorMax = {1, 1};
  h.Step();
  Vector3 c[4];
  r->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, 5, 1e-3);   // (10, 20) canvas units = (5, 10) pixels
  EXPECT_NEAR(c[0].y, 10, 1e-3);
  EXPECT_NEAR(c[2].x, 105, 1e-3);
  EXPECT_NEAR(c[2].y, 60, 1e-3);
  EXPECT_EQ(s->Size(), Vector2(980, 1820));
  EXPECT_TRUE(r->ContainsScreenPoint({50, 30}));
  EXPECT_FALSE(r->ContainsScreenPoint({110, 30}));
}

TEST_F(WidgetTest, AnchoredPositionsHoldWhenTheScreenChanges) {
  SceneObject* topRight = Widget("tr", {1, 1}, {100, 100}, {-60, -60});
  auto* r = topRight->GetComponent<RectTransform>();
  SceneObject* stretch = Widget("stretch", {0, 0}, {0, 0}, {0, 0});
  auto* s = stretch->GetComponent<RectTransform>();
  s->anchorMax = {1, 1};
  int resized = 0;
  s->onDimensionsChanged.Add([&] { ++resized; });
  h.Step();
  // A wider phone: matching width and height halfway changes the canvas.
  h.GetEngine().SetScreenSize({720, 960});
  h.Step();
  const Vector2 size = canvas->Size();
  EXPECT_NE(size, Vector2(1080, 1920));
  EXPECT_EQ(r->AnchoredPosition(), Vector2(-60, -60));
  Vector3 c[4];
  r->GetWorldCorners(c);
  const Vector2 expectedCentre = canvas->CanvasToScreenPoint(size - Vector2(60, 60));
  EXPECT_NEAR((c[0].x + c[2].x) / 2, expectedCentre.x, 1e-2);
  EXPECT_NEAR((c[0].y + c[2].y) / 2, expectedCentre.y, 1e-2);
  EXPECT_EQ(s->Size(), size);
  EXPECT_EQ(resized, 1);
}

TEST_F(WidgetTest, CloneStaysWhereItsLocalPositionPutsIt) {
  // A spawner's area anchored at the top, a notice template with corner
  // anchors: the clone goes where its local position says, and keeps its
  // anchored place when the screen changes.
  SceneObject* area = Widget("area", {0.5f, 1}, {400, 400}, {0, -300});
  SceneObject* tmpl = h.GetScene().CreateTemplate("notice");
  auto* tr = tmpl->AddComponent<RectTransform>();
  tr->anchorMin = tr->anchorMax = {0, 0};
  tr->sizeDelta = {50, 20};
  tmpl->AddComponent<Text>()->text = "+1";
  h.Step();
  SceneObject* clone = Instantiate(*tmpl, area);
  clone->transform.SetLocalPosition({30, -40, 0});
  h.Step();
  EXPECT_EQ(clone->transform.LocalPosition(), Vector3(30, -40, 0));
  const Vector2 anchored = clone->GetComponent<RectTransform>()->AnchoredPosition();
  EXPECT_EQ(anchored, Vector2(230, 160));  // from the area's bottom-left corner
  h.GetEngine().SetScreenSize({720, 960});
  h.Step();
  EXPECT_EQ(clone->GetComponent<RectTransform>()->AnchoredPosition(), anchored);
}

TEST_F(WidgetTest, TapOnAButtonRunsItsPressHandlers) {
  int presses = 0;
  Button* b = MakeButton("b", {0, 0}, &presses);
  h.Step();
  h.Tap(Centre());
  EXPECT_EQ(presses, 1);
  h.Tap(Centre() + Vector2(0, 200));  // beside it
  EXPECT_EQ(presses, 1);
  // Press on it, slide off and release: no click.
  h.Press(Centre());
  EXPECT_TRUE(b->IsPressed());
  EXPECT_EQ(b->targetGraphic->DrawColor(), b->pressedColor);
  h.MoveTo(Centre() + Vector2(0, 200));
  h.Release();
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(b->IsPressed());
  b->interactable = false;
  h.Tap(Centre());
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(b->targetGraphic->DrawColor(), b->disabledColor);
  h.pointer = Harness::Pointer::Touch;
  b->interactable = true;
  h.Tap(Centre());
  EXPECT_EQ(presses, 2);
}

TEST_F(WidgetTest, PressGoesToTheTopmostControl) {
  int under = 0, over = 0;
  MakeButton("under", {0, 0}, &under);
  Button* top = MakeButton("over", {50, 0}, &over);  // added later: drawn on top
  h.Step();
  h.Tap(Screen({540 + 25, 960}));  // where both overlap
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
  h.Tap(Screen({540 - 80, 960}));  // only the lower one
  EXPECT_EQ(under, 1);
  // A control that is not interactable still covers what is beneath it.
  top->interactable = false;
  h.Tap(Screen({540 + 25, 960}));
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 1);
  // A hidden one does not.
  top->Object()->SetActive(false);
  h.Tap(Screen({540 + 25, 960}));
  EXPECT_EQ(under, 2);
}

// What the scene's components read of the pointers, frame by frame.
class PointerLog : public ComponentOf<PointerLog> {
 public:
  int mouseDowns = 0, mouseHeldFrames = 0, mouseUps = 0;
  std::vector<int> fingers;  // every finger id seen, once a frame

 protected:
  void EachFrame() override {
    const InputSnapshot& in = Input();
    mouseDowns += in.MouseWentDown(0);
    mouseHeldFrames += in.MouseHeld(0);
    mouseUps += in.MouseWentUp(0);
    for (const Touch& t : in.touches) fingers.push_back(t.fingerId);
  }
};

// A press that lands on a raycast-target graphic is the widgets' until it
// lifts; the scene's components see the rest of the input as it is.
TEST_F(WidgetTest, APressOnAWidgetNeverReachesTheScene) {
  int presses = 0;
  MakeButton("b", {0, 400}, &presses);
  SceneObject* picture = Widget("picture", {0.5f, 0.5f}, {200, 100}, {0, -400});
  picture->AddComponent<Image>()->raycastTarget = false;
  auto* log = h.GetScene().CreateObject("log")->AddComponent<PointerLog>();
  h.Step();
  const Vector2 onButton = Screen({540, 1360});
  const Vector2 onPicture = Screen({540, 560});

  // The mouse on the button, held, moved off it and let go: the button had
  // it all, the scene nothing.
  h.Press(onButton);
  h.MoveTo(Centre());
  h.Release();
  h.Tap(onButton);
  h.Step();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(log->mouseDowns + log->mouseHeldFrames + log->mouseUps, 0);
  // On a graphic that takes no presses, and one that begins beside the
  // button and slides onto it: the scene's.
  h.Tap(onPicture);
  h.Press(Centre());
  h.MoveTo(onButton);
  h.Release();
  h.Step();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(log->mouseDowns, 2);
  EXPECT_EQ(log->mouseUps, 2);

  // Two fingers, one on the button: the scene sees the other alone, in
  // every frame either is down.
  h.Input().TouchBegin(1, onButton);
  h.Input().TouchBegin(2, Centre());
  h.Step();
  h.Input().TouchMove(1, onButton + Vector2(0, 3));
  h.Input().TouchMove(2, Centre() + Vector2(30, 0));
  h.Step();
  h.Input().TouchEnd(1, onButton + Vector2(0, 3));
  h.Input().TouchEnd(2, Centre() + Vector2(30, 0));
  h.Step(2);
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(log->fingers, (std::vector<int>{2, 2, 2}));
}

TEST_F(WidgetTest, TogglesReportOnlyRealChangesAndKeepTheirGroupToOne) {
  SceneObject* groupObject = Widget("group", {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* group = groupObject->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    SceneObject* o = Widget("t" + std::to_string(i), {0.5f, 0.5f}, {100, 100}, {i * 200.0f, 0});
    o->AddComponent<Image>();
    auto* t = o->AddComponent<Toggle>();
    t->SetIsOnWithoutNotify(i == 0);
    t->group = group;
    t->onValueChanged.Add([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  h.Step();
  toggles[0]->SetIsOn(true);  // no change: no call
  EXPECT_TRUE(changes.empty());
  toggles[2]->SetIsOn(true);
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
  EXPECT_EQ(group->ActiveToggle(), toggles[2]);
  changes.clear();
  // The group keeps one on: tapping the one that is on changes nothing.
  h.Tap(Screen({540 + 400, 960}));
  EXPECT_TRUE(changes.empty());
  h.Tap(Screen({540 + 200, 960}));
  EXPECT_EQ(changes, (std::vector<std::string>{"2-", "1+"}));
  group->allowSwitchOff = true;
  changes.clear();
  h.Tap(Screen({540 + 200, 960}));
  EXPECT_EQ(changes, (std::vector<std::string>{"1-"}));
  EXPECT_EQ(group->ActiveToggle(), nullptr);
}

TEST_F(WidgetTest, SliderClampsAndReportsOnlyChanges) {
  SceneObject* o = Widget("slider", {0.5f, 0.5f}, {800, 80}, {0, 0});
  o->AddComponent<Image>();
  auto* s = o->AddComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });
  struct Step {
    float set;
    float value;
  } steps[] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {7, 1}, {-3, 0}, {0.25f, 0.25f}};
  for (const Step& st : steps) {
    s->SetValue(st.set);
    EXPECT_FLOAT_EQ(s->Value(), st.value);
  }
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1, 0, 0.25f}));
  s->SetMaxValue(0.2f);  // the value no longer fits: clamped and reported
  EXPECT_FLOAT_EQ(s->Value(), 0.2f);
  EXPECT_FLOAT_EQ(seen.back(), 0.2f);
  s->SetMaxValue(2);
  EXPECT_FLOAT_EQ(s->Value(), 0.2f);

  // Pressing three quarters along the track, then dragging to its end.
  h.Step();
  seen.clear();
  h.Drag({Screen({540 + 200, 960}), Screen({540 + 600, 960})}, 2);
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.front(), 1.5f, 1e-4);
  EXPECT_FLOAT_EQ(s->Value(), 2);
}

TEST_F(WidgetTest, ScrollViewFollowsTheDragThenGlidesToAStop) {
  SceneObject* view = Widget("scroll", {0.5f, 0.5f}, {800, 1200}, {0, 0});
  view->AddComponent<Image>();
  auto* sv = view->AddComponent<ScrollView>();
  SceneObject* content = Widget("content", {0.5f, 0.5f}, {800, 4000}, {0, 0}, view);
  sv->content = content->GetComponent<RectTransform>();
  sv->horizontal = false;
  std::vector<std::string> events;
  sv->onPotentialDrag.Add([&] { events.push_back("potential"); });
  sv->onBeginDrag.Add([&] { events.push_back("begin"); });
  sv->onEndDrag.Add([&] { events.push_back("end"); });
  int presses = 0;
  MakeButton("entry", {0, 0}, &presses, content);
  h.Step();

  // A finger on the entry button, dragged up 300 pixels = 600 canvas units.
  h.pointer = Harness::Pointer::Touch;
  h.Drag({Centre(), Centre() + Vector2(0, 300)}, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"potential", "begin", "end"}));
  EXPECT_EQ(presses, 0);  // a drag is not a click
  const float afterDrag = sv->content->AnchoredPosition().y;
  // The whole movement counts (the drag starts once it passes 10 pixels),
  // and the release frame already glides a little.
  EXPECT_GT(afterDrag, 600);
  EXPECT_LT(afterDrag, 700);
  EXPECT_EQ(sv->content->AnchoredPosition().x, 0);
  EXPECT_GT(sv->velocity.y, 0);
  h.Step(30);
  const float glided = sv->content->AnchoredPosition().y;
  EXPECT_GT(glided, afterDrag);
  h.Step(600);
  EXPECT_EQ(sv->velocity, Vector2(0));
  const float stopped = sv->content->AnchoredPosition().y;
  h.Step(10);
  EXPECT_EQ(sv->content->AnchoredPosition().y, stopped);
  // A plain tap still reaches the button inside.
  h.Tap(canvas->CanvasToScreenPoint(Vector2(540, 960) + Vector2(sv->content->AnchoredPosition())));
  EXPECT_EQ(presses, 1);
}

TEST_F(WidgetTest, ImageFillStaysBetweenZeroAndOne) {
  auto* img = Widget("bar", {0.5f, 0.5f}, {10, 10}, {0, 0})->AddComponent<Image>();
  img->type = ImageType::Filled;
  const float cases[][2] = {{0.3f, 0.3f}, {1.5f, 1}, {-1, 0}, {1, 1}};
  for (auto& c : cases) {
    img->SetFillAmount(c[0]);
    EXPECT_FLOAT_EQ(img->FillAmount(), c[1]);
  }
}

TEST_F(WidgetTest, ErrorInAPressHandlerIsLogged) {
  LogCapture log;
  int presses = 0;
  Button* b = MakeButton("b", {0, 0}, &presses);
  b->onPress.Add([] { throw std::runtime_error("handler broke"); });
  h.Step();
  h.Tap(Centre());
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(log.Contains("handler broke"));
}

TEST_F(WidgetTest, DrawOrderIsHierarchyOrderByCanvas) {
  auto* a = Widget("a", {0.5f, 0.5f}, {10, 10}, {0, 0})->AddComponent<Image>();
  SceneObject* bo = Widget("b", {0.5f, 0.5f}, {10, 10}, {0, 0});
  auto* b = bo->AddComponent<Image>();
  auto* b1 = Widget("b1", {0.5f, 0.5f}, {10, 10}, {0, 0}, bo)->AddComponent<Text>();
  SceneObject* second = h.GetScene().CreateObject("Overlay");
  auto* overlay = second->AddComponent<Canvas>();
  overlay->sortOrder = -1;
  h.Step();
  EXPECT_EQ(canvas->GraphicsInDrawOrder(), (std::vector<Graphic*>{a, b, b1}));
  EXPECT_EQ(h.GetScene().Canvases(), (std::vector<Canvas*>{overlay, canvas}));
}

}  // namespace
}  // namespace knotwork::engine
