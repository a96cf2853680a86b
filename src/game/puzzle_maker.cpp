/*
 * Runs one PuzzleJob at a time, held in job_, and turns its outcome into a knot list on the board
 * or a card that says why there is none. Begin clears the last attempt and starts the job,
 * EachFrame polls it until it is done, and Finish passes the result to the instantiator or goes to
 * Fail. Cancel drops the job early and ends in Fail too; from that card TryAnother reseeds the
 * recipe and begins again. An empty job_ means no outcome is owed, so a frame or a Cancel then
 * does nothing.
 */
#include "game/puzzle_maker.h"

#include <chrono>
#include <thread>

#include "core/log.h"
#include "core/random.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "play/knot_list_instantiator.h"

namespace knotwork::game {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::SceneObject;

constexpr Color kCard{0.11f, 0.125f, 0.17f, 1};
constexpr Color kButton{0.20f, 0.23f, 0.31f, 1};
constexpr Color kAccent{0.98f, 0.76f, 0.22f, 1};
constexpr Color kTextColor{0.92f, 0.93f, 0.96f, 1};
constexpr Color kDark{0.08f, 0.09f, 0.12f, 1};

RectTransform* Place(SceneObject* o, Vector2 anchor, Vector2 size, Vector2 position) {
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  return rt;
}

engine::Text* AddLabel(engine::Scene& s, const char* name, SceneObject* parent, Vector2 size, Vector2 position,
                       const std::string& text, float fontSize, Color color) {
  SceneObject* o = s.CreateObject(name, parent);
  Place(o, {0.5f, 0.5f}, size, position);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  return t;
}

SceneObject* AddCard(engine::Scene& s, const char* name, SceneObject* canvas) {
  SceneObject* card = s.CreateObject(name, canvas);
  Place(card, {0.5f, 0.5f}, {860, 420}, {0, 0});
  auto* image = card->AddComponent<engine::Image>();
  image->sprite = "panel";
  image->color = kCard;
  card->SetActive(false);
  return card;
}

// The offsets fit the 420-high card, measured from its centre: the button covers -175 to -25, and
// the message the callers put at 90 covers 30 to 150, so the two do not overlap.
engine::Button* AddTextButton(engine::Scene& s, const char* name, SceneObject* parent, const char* caption,
                              Color color, Color textColor) {
  SceneObject* o = s.CreateObject(name, parent);
  Place(o, {0.5f, 0.5f}, {520, 150}, {0, -100});
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = "panel";
  image->color = color;
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = image;
  AddLabel(s, "Caption", o, {520, 150}, {0, 0}, caption, 60, textColor);
  return button;
}

}  // namespace

void PuzzleMaker::OnStart() { Begin(); }

// The read-outs hidden here come back only in Finish with a result, so they stay hidden after a
// failure or a cancel.
void PuzzleMaker::Begin() {
  failure_.clear();
  making_ = 0;
  if (failedCard) failedCard->SetActive(false);
  if (makingCard) makingCard->SetActive(false);
  for (SceneObject* o : hiddenUntilShown) o->SetActive(false);
  if (!recipe) {
    Fail("No puzzle to make.", "the play scene was given no recipe");
    return;
  }
  job_ = std::make_shared<PuzzleJob>(*recipe, mode);
}

void PuzzleMaker::EachFrame() {
  if (!job_) return;
  job_->Poll(sliceSeconds);
  if (!job_->Done()) {
    // Counts unfinished frames only: with frames of 0.25 s and the default delay of 0.4 s, the
    // card appears on the second one.
    making_ += DeltaTime();
    if (makingCard && making_ >= indicatorDelay && !makingCard->ActiveSelf()) makingCard->SetActive(true);
    return;
  }
  Finish();
}

// True means the making has ended, not that it succeeded: Failure() tells the two apart. With no
// job it returns true at once. On a timeout job_ is kept, so later frames or another call can
// still finish it.
bool PuzzleMaker::WaitUntilMade(double maxSeconds) {
  const auto start = std::chrono::steady_clock::now();
  while (job_ && !job_->Done()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > maxSeconds) return false;
    job_->Poll(0.05);
    // Sleeps between polls so that waiting for a worker does not spin at full load.
    if (!job_->Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (job_) Finish();
  return true;
}

void PuzzleMaker::Finish() {
  // Back on the main thread: the worker's log lines, then the scene.
  std::shared_ptr<PuzzleJob> job = std::move(job_);
  // The job holds its log lines until now; they are written before the outcome, so they precede
  // any error Fail logs.
  for (const LogLine& l : job->Lines()) Log::Write(l.level, l.text);
  if (makingCard) makingCard->SetActive(false);
  if (!job->Result()) {
    Fail("No puzzle came of this one.", job->Error());
    return;
  }
  for (SceneObject* o : hiddenUntilShown) o->SetActive(true);
  if (instantiator) instantiator->ShowKnotList(job->Result());
}

// Without a job this does nothing, so a late press cannot replace a finished puzzle with the
// failure card.
void PuzzleMaker::Cancel() {
  if (!job_) return;
  job_->Cancel();
  job_.reset();
  if (makingCard) makingCard->SetActive(false);
  Fail("Stopped making the puzzle.", "cancelled by the player");
}

void PuzzleMaker::TryAnother() {
  if (Making()) return;
  if (recipe) {
    // The seed starts at 1 because 0 stands for "draw a fresh one" in GeneratorOptions. The
    // listener hears of the new recipe before Begin, while nothing has been made from it yet.
    recipe->SetSeed(static_cast<std::uint64_t>(Random::Range(1, 1000000)));
    if (onNewRecipe) onNewRecipe(*recipe);
  }
  Begin();
}

// `shown` is the player's wording on the card; `why` goes to the log, after the recipe's code if
// there is one, and to Failure().
void PuzzleMaker::Fail(const std::string& shown, const std::string& why) {
  failure_ = why;
  Log::Error("PuzzleMaker: " + (recipe ? recipe->Code() + ": " : std::string()) + why);
  if (failedText) failedText->text = shown;
  if (failedCard) failedCard->SetActive(true);
}

void PuzzleMaker::OnDestroy() {
  // Leaving the scene stops the worker after its current attempt.
  if (job_) job_->Cancel();
  job_.reset();
}

// The caller still has to set `recipe` before the maker starts, or OnStart ends in the failure
// card. The button handlers hold the maker by plain pointer, so it must live as long as the
// buttons.
PuzzleMaker* AddPuzzleMaker(engine::Scene& s, engine::SceneObject* canvas, KnotListInstantiator* instantiator) {
  SceneObject* o = s.CreateObject("Puzzle Maker");
  auto* maker = o->AddComponent<PuzzleMaker>();
  maker->instantiator = instantiator;
  instantiator->puzzleArrivesLater = true;

  maker->makingCard = AddCard(s, "Making A Puzzle", canvas);
  AddLabel(s, "Message", maker->makingCard, {800, 120}, {0, 90}, "Making a puzzle\xE2\x80\xA6", 64, kTextColor);
  maker->cancelButton = AddTextButton(s, "Cancel", maker->makingCard, "Cancel", kButton, kTextColor);
  maker->cancelButton->onPress.Add([maker] { maker->Cancel(); });

  maker->failedCard = AddCard(s, "No Puzzle", canvas);
  maker->failedText = AddLabel(s, "Message", maker->failedCard, {800, 120}, {0, 90}, "", 56, kTextColor);
  maker->tryAnotherButton = AddTextButton(s, "Try Another", maker->failedCard, "Try another", kAccent, kDark);
  maker->tryAnotherButton->onPress.Add([maker] { maker->TryAnother(); });
  return maker;
}

}  // namespace knotwork::game
