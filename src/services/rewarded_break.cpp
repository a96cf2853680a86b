/*
 * Builds a countdown screen from engine widgets, animates it and reports at most once how it
 * ended. Open creates the widgets and the component that drives them; EachFrame then advances
 * elapsed_, lets Arrange follow the screen's shape and lets Show redraw everything from the
 * elapsed time. Both buttons lead to Close, which reports and then destroys the whole tree, while
 * OnDestroy reports instead if the object goes first. Scene input is held from creation and
 * released just before the callback runs.
 */
#include "services/rewarded_break.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"

namespace knotwork {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::SceneObject;

constexpr Color kBackdrop{0.055f, 0.065f, 0.105f, 1};
constexpr Color kGlow{0.16f, 0.19f, 0.30f, 0.55f};
constexpr Color kButton{0.20f, 0.23f, 0.31f, 1};
constexpr Color kAccent{0.98f, 0.76f, 0.22f, 1};
constexpr Color kTextColor{0.92f, 0.93f, 0.96f, 1};
constexpr Color kDim{0.92f, 0.93f, 0.96f, 0.55f};
constexpr Color kDark{0.08f, 0.09f, 0.12f, 1};
constexpr Color kTrack{0.16f, 0.18f, 0.25f, 1};
// The knots that circle the countdown: soft, bright colours.
constexpr Color kKnots[] = {{0.96f, 0.42f, 0.42f, 1}, {0.98f, 0.70f, 0.30f, 1}, {0.96f, 0.89f, 0.38f, 1},
                            {0.47f, 0.85f, 0.52f, 1}, {0.36f, 0.78f, 0.98f, 1}, {0.52f, 0.56f, 0.98f, 1},
                            {0.80f, 0.50f, 0.95f, 1}, {0.98f, 0.55f, 0.78f, 1}};
// Taken from the colour list, so a colour added there adds a knot and the spacing on the circle
// adjusts itself.
constexpr int kKnotCount = static_cast<int>(std::size(kKnots));
constexpr float kOrbitRadius = 290;
constexpr float kKnotSize = 86;
constexpr float kOrbitY = 150;  // the orbit's centre above the screen's centre
// One turn takes about 16.7 seconds, so a 5-second break shows 0.3 of it.
constexpr float kTurnsPerSecond = 0.06f;

// With equal anchors, size is the widget's own size and position its offset from that anchor. With
// anchors {0, 0} and {1, 1}, size is added to the parent's, so a size of zero fills the parent.
RectTransform* Placed(SceneObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size,
                      Vector2 position) {
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  return rt;
}

engine::Image* Picture(engine::Scene& s, const char* name, SceneObject* parent, const char* sprite, Color color,
                       Vector2 anchor, Vector2 size, Vector2 position) {
  SceneObject* o = s.CreateObject(name, parent);
  Placed(o, anchor, anchor, {0.5f, 0.5f}, size, position);
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->color = color;
  // Decoration must not catch presses, such as the icon lying over the close button.
  image->raycastTarget = false;
  return image;
}

engine::Text* Label(engine::Scene& s, const char* name, SceneObject* parent, Vector2 anchor, Vector2 size,
                    Vector2 position, const std::string& text, float fontSize, Color color) {
  SceneObject* o = s.CreateObject(name, parent);
  Placed(o, anchor, anchor, {0.5f, 0.5f}, size, position);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

engine::Button* MakeButton(engine::Scene& s, const char* name, SceneObject* parent, Vector2 anchor, Vector2 size,
                           Vector2 position, Color color) {
  SceneObject* o = s.CreateObject(name, parent);
  Placed(o, anchor, anchor, {0.5f, 0.5f}, size, position);
  // raycastTarget is not switched off here as it is in Picture: this image is the area a press has
  // to hit.
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = "panel";
  image->color = color;
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = image;
  return button;
}

// Rounds up, so 4.2 reads "5" and 0.01 still reads "1"; "0" appears just when no time is left.
// Negative time counts as 0.
std::string SecondsLeft(float left) { return std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0f)))); }

}  // namespace

// The scene holds the object, and the returned pointer must not be used once the break has closed.
// onClosed gets Undetermined if the object is destroyed before a button closes it.
RewardedBreak* RewardedBreak::Open(engine::Scene& s, float seconds, bool testMode,
                                   std::function<void(AdsShowCompletionState)> onClosed) {
  SceneObject* root = s.CreateObject("Rewarded Break");
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortOrder = 1000;  // over every interface of the game

  // The backdrop covers the screen and takes every press that misses the
  // break's own controls.
  SceneObject* backdrop = s.CreateObject("Backdrop", root);
  Placed(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* backdropImage = backdrop->AddComponent<engine::Image>();
  backdropImage->color = kBackdrop;

  // Everything but the close control hangs from the centre; Arrange puts
  // it in place for the screen's shape.
  const Vector2 centre{0.5f, 0.5f};
  auto* b = root->AddComponent<RewardedBreak>();
  b->seconds = seconds;
  b->onClosed = std::move(onClosed);
  // The zero positions of the centred widgets, here and below, are placeholders that Arrange
  // replaces before Open returns.
  b->glow_ = Picture(s, "Glow", backdrop, "circle", kGlow, centre, {760, 760}, {0, 0})->GetRectTransform();
  b->title_ = Label(s, "Title", backdrop, centre, {960, 120}, {0, 0}, "A short break", 84, kTextColor)
                  ->GetRectTransform();
  b->subtitle_ = Label(s, "Subtitle", backdrop, centre, {960, 80}, {0, 0}, "Watch to the end to earn your reward", 44,
                       kDim)
                     ->GetRectTransform();
  for (int i = 0; i < kKnotCount; ++i) {
    engine::Image* knot = Picture(s, ("Knot " + std::to_string(i + 1)).c_str(), backdrop, "circle", kKnots[i], centre,
                                  {kKnotSize, kKnotSize}, {0, 0});
    b->orbit.push_back(knot->GetRectTransform());
  }
  b->countdown = Label(s, "Countdown", backdrop, centre, {400, 260}, {0, 0}, SecondsLeft(seconds), 210, kTextColor);
  b->tick = Picture(s, "Done", backdrop, "tick", kAccent, centre, {230, 230}, {0, 0});
  b->tick->Object()->SetActive(false);
  b->status = Label(s, "Status", backdrop, centre, {960, 90}, {0, 0}, "", 52, kTextColor);

  SceneObject* track = Picture(s, "Time", backdrop, "panel", kTrack, centre, {640, 24}, {0, 0})->Object();
  b->track_ = track->GetComponent<RectTransform>();
  SceneObject* fillObject = s.CreateObject("Fill", track);
  // Stretched over the whole track; progress is shown by the fill amount, so the rectangle itself
  // never changes.
  Placed(fillObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  b->bar = fillObject->AddComponent<engine::Image>();
  b->bar->sprite = "panel";
  b->bar->color = kAccent;
  b->bar->type = engine::ImageType::Filled;
  b->bar->fillMethod = engine::FillMethod::Horizontal;
  b->bar->raycastTarget = false;
  b->bar->SetFillAmount(0);

  b->skipNote = Label(s, "Skip Note", backdrop, centre, {960, 80}, {0, 0}, "Closing now skips the reward", 40, kDim)
                    ->Object();
  // Without test mode there is no such label, and Arrange passes over null widgets.
  if (testMode)
    b->testMode_ = Label(s, "Test Mode", backdrop, centre, {960, 70}, {0, 0}, "Test mode", 36, kDim)->GetRectTransform();

  // Anchored to the top right corner, so Arrange need not move it. Its centre lies 111 in from
  // both edges; less half its size, 75, that leaves a margin of 36.
  b->closeButton = MakeButton(s, "Close", backdrop, {1, 1}, {150, 150}, {-111, -111}, kButton);
  Picture(s, "Icon", b->closeButton->Object(), "close", kTextColor, centre, {90, 90}, {0, 0});
  // Capturing the bare pointer works because the button hangs under the same root and goes away
  // with the component.
  b->closeButton->onPress.Add([b] { b->Close(); });

  b->collectButton = MakeButton(s, "Collect", backdrop, centre, {560, 170}, {0, 0}, kAccent);
  Label(s, "Caption", b->collectButton->Object(), centre, {560, 170}, {0, 0}, "Collect", 64, kDark);
  // The same action as the close control. Show reveals this button just when the time is over, so
  // a press on it reports a completed view.
  b->collectButton->onPress.Add([b] { b->Close(); });
  b->collectButton->Object()->SetActive(false);

  b->canvas_ = canvas;
  // Needs canvas_ for the real screen size, and must precede Show, which places the knots around
  // the centre chosen here. Running both now means the break does not start with its widgets piled
  // up in the middle.
  b->Arrange();
  b->Show();
  return b;
}

void RewardedBreak::Arrange() {
  const Vector2 size = canvas_ ? canvas_->Size() : Vector2(1080, 1920);
  // Called every frame, but the widgets move just when the size has changed, for instance after
  // the device is turned.
  if (size == arrangedFor_) return;
  arrangedFor_ = size;
  auto at = [](RectTransform* rt, Vector2 p) {
    if (rt) rt->SetAnchoredPosition(p);
  };
  auto atObject = [&](SceneObject* o, Vector2 p) {
    if (o) at(o->GetComponent<RectTransform>(), p);
  };
  // Positions count from the screen's centre with y upwards: a height of 1920 gives 960 and -960,
  // so the upright title lands at 660.
  const float top = size.y * 0.5f, bottom = -size.y * 0.5f;
  if (size.x > size.y) {
    // On its side: the knots on the left, the words and controls on the
    // right.
    const float x = std::min(size.x * 0.25f, 520.0f);
    orbitCentre_ = {-x, 0};
    at(title_, {x, 300});
    at(subtitle_, {x, 200});
    if (status) at(status->GetRectTransform(), {x, 40});
    at(track_, {x, -40});
    atObject(skipNote, {x, -230});
    // The same place as the skip note, which works because Show never has both active.
    if (collectButton) at(collectButton->GetComponent<RectTransform>(), {x, -230});
    at(testMode_, {x, -380});
  } else {
    // Upright: top to bottom.
    orbitCentre_ = {0, kOrbitY};
    at(title_, {0, top - 300});
    at(subtitle_, {0, top - 400});
    if (status) at(status->GetRectTransform(), {0, -260});
    at(track_, {0, -350});
    atObject(skipNote, {0, bottom + 250});
    if (collectButton) at(collectButton->GetComponent<RectTransform>(), {0, bottom + 330});
    at(testMode_, {0, bottom + 120});
  }
  // The knots are not moved here: Show places them around orbitCentre_ on each call.
  at(glow_, orbitCentre_);
  if (countdown) at(countdown->GetRectTransform(), orbitCentre_);
  if (tick) at(tick->GetRectTransform(), orbitCentre_);
}

void RewardedBreak::OnCreation() {
  GetEngine().HoldSceneInput();
  // Remembers that a release is owed, so that each hold is matched by one release whichever way
  // the break ends.
  holding_ = true;
}

void RewardedBreak::EachFrame() {
  // Once reported, the break is just waiting to be destroyed and must not change any more.
  if (reported_) return;
  // Compared with the state after the step, so the icon is swapped once, in the frame in which the
  // time runs out.
  const bool wasOver = Over();
  elapsed_ += DeltaTime();
  Arrange();
  Show();
  if (!wasOver && Over()) {
    // The close control now collects the reward too.
    if (auto* icon = closeButton ? closeButton->Object()->FindChild("Icon") : nullptr)
      icon->GetComponent<engine::Image>()->sprite = "tick";
  }
}

// Derives the whole picture from elapsed_ and keeps nothing between calls, so Open can use it for
// the first picture and EachFrame for the later ones.
void RewardedBreak::Show() {
  const float left = seconds - elapsed_;
  const bool over = Over();
  if (countdown) {
    countdown->text = SecondsLeft(left);
    countdown->Object()->SetActive(!over);
  }
  if (tick) tick->Object()->SetActive(over);
  if (status) status->text = over ? "Reward earned" : "Your reward in " + SecondsLeft(left) + " s";
  // Two of five seconds give 0.4. A break of no length shows a full bar, which also avoids
  // dividing by zero.
  if (bar) bar->SetFillAmount(seconds > 0 ? elapsed_ / seconds : 1);
  if (skipNote) skipNote->SetActive(!over);
  if (collectButton) collectButton->Object()->SetActive(over);

  // The knots turn slowly round the countdown, each breathing a little out
  // of step with its neighbours.
  constexpr float kTwoPi = 6.2831853f;
  const float turn = elapsed_ * kTurnsPerSecond * kTwoPi;
  for (size_t i = 0; i < orbit.size(); ++i) {
    // Spaces the knots evenly: with eight of them, index 2 is a quarter turn ahead of index 0.
    const float angle = turn + kTwoPi * static_cast<float>(i) / static_cast<float>(orbit.size());
    // Swings between 0.82 and 1.18, so a knot of 86 varies from about 71 to 101, once in some 2.6
    // seconds. The 0.8 per index shifts each knot's phase.
    const float breath = 1 + 0.18f * std::sin(elapsed_ * 2.4f + static_cast<float>(i) * 0.8f);
    orbit[i]->SetAnchoredPosition(orbitCentre_ + Vector2(kOrbitRadius * std::cos(angle), kOrbitRadius * std::sin(angle)));
    orbit[i]->sizeDelta = Vector2(kKnotSize * breath);
  }
}

void RewardedBreak::Close() {
  if (reported_) return;
  // Reported before the object is destroyed; otherwise OnDestroy would find no report and send
  // Undetermined.
  Report(Over() ? AdsShowCompletionState::Completed : AdsShowCompletionState::Skipped);
  GetScene().Destroy(Object());
}

void RewardedBreak::Report(AdsShowCompletionState state) {
  // Set first, so a callback that closes or destroys the break cannot cause a second report.
  reported_ = true;
  if (holding_) {
    // Released before the callback, so the code it runs finds scene input free and can take a hold
    // of its own.
    GetEngine().ReleaseSceneInput();
    holding_ = false;
  }
  // Empties onClosed before the call; the function lives on as a temporary until it returns, even
  // if the break is destroyed meanwhile.
  if (onClosed) std::exchange(onClosed, nullptr)(state);
}

void RewardedBreak::OnDestroy() {
  // Reached without a report when something other than Close destroys the object, such as a scene
  // change. Without this the caller would never hear of the end and scene input would stay held.
  if (!reported_) Report(AdsShowCompletionState::Undetermined);
  if (holding_) {
    GetEngine().ReleaseSceneInput();
    holding_ = false;
  }
}

}  // namespace knotwork
