// The animated widgets and read-outs, through real frames of the harness.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/log.h"
#include "core/random.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "progress/hint_system.h"
#include "ui/cycle_images_on_click.h"
#include "ui/force_update_rect_to_main_canvas.h"
#include "ui/hints_text.h"
#include "ui/progress_bar.h"
#include "ui/rect_random_spawner.h"
#include "ui/scale_over_time.h"
#include "ui/scroll_rect_focus_on_child.h"
#include "ui/time_since_level_load_text.h"
#include "ui/ui_color_changer.h"

namespace knotwork {
namespace {

using engine::SceneObject;

// Steps an engine harness frame by frame and checks what the widgets leave in their components.
// The fixture loads a scene with one canvas. Tests hang objects under it with Widget(), set a
// component's fields, then call it or step frames and read the result back. Callbacks append to
// journal, so a comparison shows whether they ran, how often and in what order. SnapTest reuses
// the fixture with a shorter frame for the scroll view.
class WidgetTest : public ::testing::Test {
 protected:
  // dt is the length of one frame in seconds, and the expected values are worked out from it: at
  // 0.1, a bar filling at speed 1 gains 0.1 per Step.
  explicit WidgetTest(float dt = 0.1f) : h({540, 960}, dt) {
    h.RegisterScene(0, "Widgets", [this](engine::Scene& s) {
      canvas = s.CreateObject("Canvas");
      canvas->AddComponent<engine::Canvas>();
      canvas->AddComponent<engine::RectTransform>();
    });
    h.LoadScene(0);
  }
  // A null parent means the canvas, not the scene root, so canvas must already have been set by
  // LoadScene.
  SceneObject* Widget(const char* name, SceneObject* parent = nullptr) {
    SceneObject* o = h.GetScene().CreateObject(name, parent ? parent : canvas);
    o->AddComponent<engine::RectTransform>();
    return o;
  }
  ProgressBar* Bar(float start) {
    SceneObject* o = Widget("Bar");
    auto* image = o->AddComponent<engine::Image>();
    image->type = engine::ImageType::Filled;
    auto* bar = o->AddComponent<ProgressBar>();
    bar->image = image;
    // The start value goes straight to the image, and before the action is attached, so preparing
    // a bar never writes "full" to the journal.
    image->SetFillAmount(start);
    bar->action.Add([this] { journal.push_back("full"); });
    return bar;
  }
  engine::Harness h;
  SceneObject* canvas = nullptr;
  std::vector<std::string> journal;
};

TEST_F(WidgetTest, SetAmountRaisesTheActionOnlyAtExactlyOne) {
  ProgressBar* bar = Bar(0);
  // The largest float below 1. A comparison with a tolerance would raise the action here.
  bar->SetAmount(0.99999994f);
  EXPECT_TRUE(journal.empty());
  bar->SetAmount(1.0f);
  EXPECT_EQ(journal, std::vector<std::string>{"full"});
  EXPECT_EQ(bar->Amount(), 1.0f);
}

TEST_F(WidgetTest, FillOverTimeStepsOncePerFrameAndMayPassTheTarget) {
  ProgressBar* bar = Bar(0.45f);
  // One frame adds 1.0 * 0.1, taking 0.45 to 0.55. The amount is not pulled back to the target of
  // 0.5, and the callback already sees the new amount.
  bar->StartFillOverTime(0.5f, 1.0f, [this, bar] { journal.push_back("done at " + std::to_string(bar->Amount())); });
  EXPECT_TRUE(journal.empty());
  h.Step();
  EXPECT_NEAR(bar->Amount(), 0.55f, 1e-6);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].substr(0, 12), "done at 0.55");
}

TEST_F(WidgetTest, FillToFullRaisesTheActionBeforeTheCallbackAndStopsAtOne) {
  ProgressBar* bar = Bar(0.7f);
  bar->StartFillOverTime(1.0f, 2.0f, [this] { journal.push_back("callback"); });
  h.Step();  // 0.9
  EXPECT_TRUE(journal.empty());
  h.Step();  // 1.1, kept at 1
  EXPECT_EQ(bar->Amount(), 1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"full", "callback"}));
}

TEST_F(WidgetTest, ABarAlreadyAtTheTargetFinishesAtOnce) {
  ProgressBar* bar = Bar(0.8f);
  // The target lies below the current amount. The callback runs inside the call, without a frame,
  // and the bar is not lowered to 0.6.
  bar->StartFillOverTime(0.6f, 1.0f, [this] { journal.push_back("callback"); });
  EXPECT_EQ(journal, std::vector<std::string>{"callback"});
  EXPECT_EQ(bar->Amount(), 0.8f);
}

TEST_F(WidgetTest, ScaleOverTimeGrowsAndShrinksBackExactly) {
  SceneObject* knot = h.GetScene().CreateObject("Knot");
  knot->transform.SetLocalScale(Vector3(2));
  auto* pulse = knot->AddComponent<ScaleOverTime>();
  // The two lists run in parallel: phase i takes times[i] seconds to reach the start scale
  // multiplied by scales[i]. From 2 this goes up to 3 and back to 2, so successive frames give
  // 2.5, 3, 2.5 and 2.
  pulse->times = {0.2f, 0.2f};
  pulse->scales = {Vector3(1.5f), Vector3(1.0f)};
  pulse->StartScaling();
  EXPECT_TRUE(pulse->scaling);
  EXPECT_FLOAT_EQ(knot->transform.LocalScale().x, 2.0f);
  h.Step();
  EXPECT_NEAR(knot->transform.LocalScale().x, 2.5f, 1e-5);
  pulse->StartScaling();  // ignored while it runs: the start scale stays 2
  h.Step();
  EXPECT_NEAR(knot->transform.LocalScale().y, 3.0f, 1e-5);
  h.Step();
  EXPECT_NEAR(knot->transform.LocalScale().z, 2.5f, 1e-5);
  // The phases last 0.4 s, or four frames; the fifth leaves room for rounding in the summed time.
  // The end scale is then compared exactly, so a last blend that merely comes close would fail.
  h.Step(2);
  EXPECT_FALSE(pulse->scaling);
  EXPECT_EQ(knot->transform.LocalScale(), Vector3(2.0f));
  h.Step(3);
  EXPECT_EQ(knot->transform.LocalScale(), Vector3(2.0f));
}

TEST_F(WidgetTest, ScaleOverTimeCanPulseAgainAfterItEnded) {
  SceneObject* knot = h.GetScene().CreateObject("Knot");
  auto* pulse = knot->AddComponent<ScaleOverTime>();
  pulse->times = {0.1f};
  pulse->scales = {Vector3(2.0f)};
  pulse->StartScaling();
  h.Step(2);
  EXPECT_EQ(knot->transform.LocalScale(), Vector3(2.0f));
  pulse->StartScaling();  // from the new scale
  h.Step(2);
  // The factor applies to the scale found at the start, so a pulse that does not end on 1
  // compounds: 1 to 2, then 2 to 4.
  EXPECT_EQ(knot->transform.LocalScale(), Vector3(4.0f));
}

TEST(TimeSinceLevelLoadTextTest, MinutesAndTwoDigitSeconds) {
  // After rounding to milliseconds, seconds are cut, not rounded: 59.9994 becomes 59.999 and shows
  // 59, while 59.9996 becomes 60.000 and shows 1m:00s. Whole hours are dropped, so 3725 s (1 h 2
  // min 5 s) shows 2m:05s.
  const std::pair<double, const char*> table[] = {
      {0, "0m:00s"},        {65.4, "1m:05s"},       {59.9996, "1m:00s"},  // rounded to the millisecond first
      {59.9994, "0m:59s"},  {3725, "2m:05s"},       {3599.4, "59m:59s"},
  };
  for (auto [seconds, text] : table) EXPECT_EQ(TimeSinceLevelLoadText::Format(seconds), text) << seconds;
}

TEST_F(WidgetTest, TimeReadOutIsSetOnceWhenItAppears) {
  SceneObject* screen = Widget("Win screen");
  // The screen is hidden before the label gets its component, so the prefix is in place before the
  // text is first written. Level time still runs meanwhile.
  screen->SetActive(false);
  SceneObject* label = Widget("Time", screen);
  auto* text = label->AddComponent<engine::Text>();
  label->AddComponent<TimeSinceLevelLoadText>()->prefix = "Time: ";
  h.StepSeconds(65.4);
  screen->SetActive(true);
  // No frame runs after SetActive, so the text must be written during activation itself.
  EXPECT_EQ(text->text, "Time: 1m:05s");
  h.StepSeconds(10);
  EXPECT_EQ(text->text, "Time: 1m:05s");
}

TEST_F(WidgetTest, CycleImagesWrapsToTheFirstPicture) {
  SceneObject* o = Widget("Icon");
  auto* cycle = o->AddComponent<CycleImagesOnClick>();
  cycle->image = o->AddComponent<engine::Image>();
  cycle->sprites = {"sun", "moon", "star"};
  std::vector<std::string> shown;
  // NextImage advances before it shows, so the first call gives "moon". The fourth call wraps past
  // the end and leaves index at 1.
  for (int i = 0; i < 4; ++i) {
    cycle->NextImage();
    shown.push_back(cycle->image->sprite);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"moon", "star", "sun", "moon"}));
  // SelectImage changes the picture but not index, which keeps the 1 left by the loop.
  cycle->SelectImage(2);
  EXPECT_EQ(cycle->image->sprite, "star");
  EXPECT_EQ(cycle->index, 1);
}

TEST_F(WidgetTest, SpawnerDropsRotatedClonesInsideItsRectangle) {
  Random::Seed(7);
  SceneObject* area = Widget("Hint notices");
  // Positions are measured from the centre of the area, so 600 by 300 allows x within 300 and y
  // within 150 on either side.
  area->GetComponent<engine::RectTransform>()->sizeDelta = {600, 300};
  SceneObject* notice = h.GetScene().CreateTemplate("Notice");
  notice->AddComponent<engine::RectTransform>();
  notice->AddComponent<engine::Text>()->text = "+1 hint";
  auto* spawner = area->AddComponent<RectRandomSpawner>();
  spawner->prefab = notice;
  spawner->minRotation = -20;
  spawner->maxRotation = 20;
  LogCapture log;
  for (int i = 0; i < 20; ++i) {
    SceneObject* n = spawner->Spawn();
    ASSERT_EQ(n->Parent(), area);
    const Vector3 p = n->transform.LocalPosition();
    EXPECT_LE(std::abs(p.x), 300.0f);
    EXPECT_LE(std::abs(p.y), 150.0f);
    EXPECT_EQ(p.z, 0.0f);
    // Roll is the turn about z, in radians from -pi to pi, so a negative angle stays negative and
    // abs() can be held against the 20 degree limit. The small margin covers the conversion from
    // quaternion to angle.
    const float angle = glm::degrees(glm::roll(n->transform.Rotation()));
    EXPECT_LE(std::abs(angle), 20.0f + 1e-3f);
    EXPECT_EQ(n->GetComponent<engine::Text>()->text, "+1 hint");
  }
  EXPECT_EQ(area->ChildCount(), 20u);
  ASSERT_EQ(log.Texts().size(), 20u);
  EXPECT_EQ(log.Texts()[0].front(), '(');
}


TEST_F(WidgetTest, ColorChangerBlendsFromTheOldToTheNewColour) {
  SceneObject* o = Widget("Backdrop");
  auto* image = o->AddComponent<engine::Image>();
  SceneObject* t = h.GetScene().CreateTemplate("Changer");
  auto* proto = t->AddComponent<ImageColorChanger>();
  // The colours are filled in on the template because the clone's oldColor and newColor are read
  // as soon as Instantiate returns.
  proto->colors = {engine::colors::Red, engine::colors::Blue};
  proto->timeToChangeOneColor = 1.0f;
  Random::Seed(3);
  auto* changer = h.GetScene().Instantiate(*t, o)->GetComponent<ImageColorChanger>();
  changer->image = image;
  // Copied now, because the component replaces oldColor when the next change begins.
  const engine::Color from = changer->oldColor, to = changer->newColor;
  h.Step(4);  // 0.4 s into the change
  const engine::Color expected = from + (to - from) * 0.4f;
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(image->color[c], expected[c], 1e-5);
  h.Step(6);  // the next change begins: the old colour is the one just reached
  EXPECT_EQ(changer->oldColor, to);
}

TEST_F(WidgetTest, PanelFollowsTheCanvasSizeWhenTheScreenTurns) {
  SceneObject* panel = Widget("Panel");
  auto* follow = panel->AddComponent<ForceUpdateRectToMainCanvas>();
  follow->mainCanvas = canvas->GetComponent<engine::RectTransform>();
  follow->scale = {1.0f, 0.5f};
  h.Step();
  follow->SetEnabled(false);
  follow->SetEnabled(true);  // applied when enabled
  const Vector2 size = canvas->GetComponent<engine::RectTransform>()->sizeDelta;
  EXPECT_EQ(panel->GetComponent<engine::RectTransform>()->Size(), Vector2(size.x, size.y * 0.5f));
  h.GetEngine().SetScreenSize({960, 540});
  h.Step(2);
  const Vector2 turned = canvas->GetComponent<engine::RectTransform>()->sizeDelta;
  // Without a changed canvas size, the next check would also pass for a panel that never updates.
  ASSERT_NE(turned, size);
  EXPECT_EQ(panel->GetComponent<engine::RectTransform>()->Size(), Vector2(turned.x, turned.y * 0.5f));
}

TEST_F(WidgetTest, HintsReadOutFollowsTheStoreEveryFrame) {
  SceneObject* o = Widget("Hints");
  auto* text = o->AddComponent<engine::Text>();
  auto* store = h.GetScene().CreateObject("Hints store")->AddComponent<HintSystem>();
  store->path = "hints.save";
  store->startHints = 2;
  auto* readOut = o->AddComponent<HintsText>();
  readOut->prefix = "Hints: ";
  readOut->hintSystem = store;
  h.Step();
  EXPECT_EQ(text->text, "Hints: 2");
  store->AddHints(3);
  h.Step();
  EXPECT_EQ(text->text, "Hints: 5");
}

// --- Snapping scroll view ----------------------------------------------------

class SnapTest : public WidgetTest {
 protected:
  // At 60 frames a second the 0.25 s glide spans about 15 frames, enough to look at it midway.
  SnapTest() : WidgetTest(1.0f / 60) {
    view = Widget("Levels");
    auto* rt = view->GetComponent<engine::RectTransform>();
    rt->sizeDelta = {1000, 400};
    view->AddComponent<engine::Image>();  // what the finger lands on
    scroll = view->AddComponent<engine::ScrollView>();
    scroll->vertical = false;
    // With inertia off, the content stays where the drag leaves it, and only the snapping moves it
    // afterwards.
    scroll->inertia = false;
    content = Widget("Content", view);
    scroll->content = content->GetComponent<engine::RectTransform>();
    // Levels sit at x = 0, 300, up to 1200, so level i + 1 is at the viewport's origin when the
    // content is at -300 * i.
    for (int i = 0; i < 5; ++i) Widget(("Level " + std::to_string(i + 1)).c_str(), content)
                                    ->transform.SetLocalPosition({i * 300.0f, 0, 0});
    snap = view->AddComponent<ScrollRectFocusOnChild>();
    snap->timeToReachChild = 0.25f;
  }
  float ContentX() const { return content->transform.LocalPosition().x; }
  Vector2 Screen(Vector2 canvasPoint) const {
    return canvas->GetComponent<engine::Canvas>()->CanvasToScreenPoint(canvasPoint);
  }
  SceneObject* view = nullptr;
  SceneObject* content = nullptr;
  engine::ScrollView* scroll = nullptr;
  ScrollRectFocusOnChild* snap = nullptr;
};

TEST_F(SnapTest, StartsOnTheNearestChildAndGlidesToTheNearestAfterADrag) {
  content->transform.SetLocalPosition({-280, 0, 0});
  h.Step();
  EXPECT_FLOAT_EQ(ContentX(), -300.0f);  // level 2 at the viewport's origin

  const Vector2 centre = canvas->GetComponent<engine::Canvas>()->Size() * 0.5f;
  // Drag 400 canvas units to the left: content near -700, nearest child at -600.
  h.Drag({Screen(centre), Screen(centre + Vector2(-200, 0)), Screen(centre + Vector2(-400, 0))}, 4);
  EXPECT_NEAR(ContentX(), -700.0f, 1.0f);
  // Longer than the 0.25 s glide, so the content has arrived. From -700, level 3 at -600 is 100
  // away and level 4 at -900 is 200 away.
  h.StepSeconds(0.3);
  EXPECT_NEAR(ContentX(), -600.0f, 1e-3);
}

TEST_F(SnapTest, ATouchStopsARunningGlide) {
  // Lets the snap at the start happen first, so that it cannot disturb the position set below.
  h.Step();
  EXPECT_FLOAT_EQ(ContentX(), 0.0f);
  content->transform.SetLocalPosition({-420, 0, 0});
  snap->MoveToNearest();  // towards -300
  // Three frames are 0.05 s of the 0.25 s glide, so the content must still be between -420 and
  // -300.
  h.Step(3);
  const float during = ContentX();
  EXPECT_GT(during, -420.0f);
  EXPECT_LT(during, -300.0f);
  const Vector2 centre = canvas->GetComponent<engine::Canvas>()->Size() * 0.5f;
  h.Press(Screen(centre));
  const float stopped = ContentX();
  // The finger stays down for these ten frames, about 0.17 s, in which a glide still running would
  // visibly move the content.
  h.Step(10);
  EXPECT_FLOAT_EQ(ContentX(), stopped);
  h.Release();
}

TEST_F(SnapTest, WithoutChildrenTheContentGoesToTheOrigin) {
  for (SceneObject* c : content->Children()) h.GetScene().DestroyImmediate(c);
  // An offset that matches no level, so returning the current position instead of the origin would
  // fail the check.
  content->transform.SetLocalPosition({-123, 0, 0});
  EXPECT_EQ(snap->NearestChildPosition(), Vector2(0));
}

}  // namespace
}  // namespace knotwork
