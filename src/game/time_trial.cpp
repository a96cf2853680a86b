/*
 * Plays puzzle after puzzle against one clock and keeps the best count for each shape in a small
 * text file. The run sits in a static behind CurrentTimeTrial, because the play scene is loaded
 * anew for each puzzle and its objects cannot carry the time and count over. AddTimeTrial adds the
 * clock and a hidden end card to a scene already laid out, and does nothing unless a run is
 * active. A win raises the count and reloads the scene; at zero the clock ends the run, offers the
 * count to the record and shows the card, whose button starts another run.
 */
#include "game/time_trial.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <sstream>
#include <stdexcept>

#include "core/log.h"
#include "engine/data_folder.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "game/play_interface.h"
#include "game/play_scene.h"
#include "play/game_controller.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "progress/save_file.h"
#include "settings/camer_controller.h"

namespace knotwork::game {

namespace {

// Reads the word "trial1" and then pairs of shape and count, split by any whitespace: "trial1 cube
// 7 torus 3" gives cube 7 and torus 3. A missing or negative count clears `ok`, though pairs read
// before it stay in the map. A repeated shape keeps its last count. Text without the head word
// gives an empty map. Shape names must be single words.
std::map<std::string, int> Parse(const std::string& text, bool& ok) {
  std::map<std::string, int> out;
  std::istringstream in(text);
  std::string head, shape;
  ok = static_cast<bool>(in >> head) && head == "trial1";
  int n = 0;
  while (ok && in >> shape) {
    if (!(in >> n) || n < 0) ok = false;
    else out[shape] = n;
  }
  return out;
}

// Counts the run down while a puzzle is on the board and play is on; ends
// it at zero.
class TimeTrialClock : public engine::ComponentOf<TimeTrialClock> {
 public:
  engine::Text* label = nullptr;
  engine::SceneObject* endCard = nullptr;
  engine::Text* endText = nullptr;
  InputController2* input = nullptr;
  KnotListInstantiator* instantiator = nullptr;

 protected:
  void OnStart() override { Show(); }
  void EachFrame() override {
    TimeTrialRun& run = CurrentTimeTrial();
    if (!run.active || run.over) return;
    if (instantiator && instantiator->list && input && input->Enabled()) run.secondsLeft -= DeltaTime();
    // End comes before Show and sets the time to exactly 0, so the last label reads 0:00. From the
    // next frame on, `over` stops the clock, so End runs once per run.
    if (run.secondsLeft <= 0) End();
    Show();
  }
  // Each pointer field passes through the map; a new one needs its line here too, or a cloned
  // clock would keep the original's object.
  void AfterClone(const engine::CloneMap& map) override {
    map.Remap(label);
    map.Remap(endCard);
    map.Remap(endText);
    map.Remap(input);
    map.Remap(instantiator);
  }

 private:
  void Show() {
    const TimeTrialRun& run = CurrentTimeTrial();
    // Rounded up, so 0:00 appears only when no time is left: 75.3 seconds show as 1:16 and 0.2 as
    // 0:01.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, run.secondsLeft)));
    char text[96];
    std::snprintf(text, sizeof text, "Time trial  %d:%02d  ·  %d solved", left / 60, left % 60, run.solved);
    if (label) label->text = text;
  }
  void End() {
    TimeTrialRun& run = CurrentTimeTrial();
    run.secondsLeft = 0;
    run.over = true;
    // The run is over but the puzzle stays behind the card, so strokes and camera moves are both
    // switched off.
    if (input) input->SetEnabled(false);
    if (auto* camera = GetScene().FindObjectOfType<CamerController>()) camera->SetEnabled(false);
    TimeTrialRecord record = TimeTrialRecord::Load();
    const bool best = record.Offer(run.shape, run.solved);
    if (best) {
      // A failed save is only logged; the card still appears and uses the record in memory.
      try {
        record.Save();
      } catch (const std::exception& e) {
        Log::Error(std::string("The best time trial could not be saved: ") + e.what());
      }
    }
    // A tie is no new best: 5 solved against a best of 5 shows "Best on the" line with 5.
    if (endText)
      endText->text = std::to_string(run.solved) + (run.solved == 1 ? " puzzle" : " puzzles") + " solved\n" +
                      (best && run.solved > 0 ? "A new best on the " + run.shape + "!"
                                              : "Best on the " + run.shape + ": " + std::to_string(record.Best(run.shape)));
    if (endCard) endCard->SetActive(true);
  }
};

}  // namespace

TimeTrialRun& CurrentTimeTrial() {
  static TimeTrialRun run;
  return run;
}

std::string TimeTrialRecord::DefaultPath() { return engine::DataFolder::Path() + "/trial.save"; }

// A file that does not exist is an ordinary first run and gives an empty record without a report.
// Text is kept only once it has parsed in full; a damaged file is reported and gives an empty
// record as well.
TimeTrialRecord TimeTrialRecord::Load(const std::string& path) {
  TimeTrialRecord r;
  if (!engine::DataFolder::Exists(path)) return r;
  const std::string text = engine::DataFolder::ReadText(path);
  bool ok = false;
  Parse(text, ok);
  if (ok) {
    r.text_ = text;
    return r;
  }
  // Builds the exception without throwing it, since ReportDamage takes an exception pointer.
  save_file::ReportDamage(path, std::make_exception_ptr(std::runtime_error(path + " is not a time trial record")),
                          "TimeTrialRecord.Load");
  return r;
}

// Writes the parsed pairs rather than the text as read, so the file comes out with one shape a
// line, sorted by name. An empty record writes just the head line.
void TimeTrialRecord::Save(const std::string& path) const {
  bool ok = false;
  const auto best = Parse(text_, ok);
  std::string out = "trial1\n";
  for (const auto& [shape, n] : best) out += shape + " " + std::to_string(n) + "\n";
  engine::DataFolder::WriteText(path, out);
}

int TimeTrialRecord::Best(const std::string& shape) const {
  bool ok = false;
  const auto best = Parse(text_, ok);
  auto it = best.find(shape);
  return it == best.end() ? 0 : it->second;
}

// Changes the record in memory only; the caller saves when this returns true. With cube at 7, an
// offer of 7 is refused and 8 is taken. A shape not yet listed counts as 0, so a run with nothing
// solved never enters the record.
bool TimeTrialRecord::Offer(const std::string& shape, int solved) {
  bool ok = false;
  auto best = Parse(text_, ok);
  if (solved <= (best.count(shape) ? best[shape] : 0)) return false;
  best[shape] = solved;
  text_ = "trial1\n";
  for (const auto& [s, n] : best) text_ += s + " " + std::to_string(n) + "\n";
  return true;
}

void AddTimeTrial(engine::Scene& s, PlayScene& ps, PlayInterface& pi) {
  TimeTrialRun& run = CurrentTimeTrial();
  if (!run.active || !pi.gameInterface || !ps.canvas) return;
  engine::SceneObject* canvas = ps.canvas->Object();

  engine::SceneObject* labelObject = s.CreateObject("Time Trial", canvas);
  auto* rt = labelObject->AddComponent<engine::RectTransform>();
  // Anchored to both top corners, so the zero in sizeDelta means the canvas's full width, and the
  // label hangs 270 below the top edge.
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, 80};
  rt->SetAnchoredPosition({0, -270});
  auto* label = labelObject->AddComponent<engine::Text>();
  label->fontSize = 52;
  label->color = engine::Color{0.98f, 0.76f, 0.22f, 1};

  // The end card over the puzzle: how the run went, another run, the menu.
  engine::SceneObject* card = s.CreateObject("Time Trial Over", canvas);
  auto* crt = card->AddComponent<engine::RectTransform>();
  crt->sizeDelta = {860, 760};
  auto* back = card->AddComponent<engine::Image>();
  back->sprite = "panel";
  back->color = engine::Color{0.11f, 0.125f, 0.17f, 0.94f};
  // Positions count down from the card's top edge: the title covers 60 to 190 and the result 220
  // to 420, clear of the button, which starts at 530 on the 760-high card.
  auto text = [&](const char* name, Vector2 pos, Vector2 size, float font) {
    engine::SceneObject* o = s.CreateObject(name, card);
    auto* r = o->AddComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->pivot = {0.5f, 1};
    r->sizeDelta = size;
    r->SetAnchoredPosition(pos);
    auto* t = o->AddComponent<engine::Text>();
    t->fontSize = font;
    t->color = engine::Color{0.92f, 0.93f, 0.96f, 1};
    return t;
  };
  text("Title", {0, -60}, {760, 130}, 96)->text = "Time's up!";
  engine::Text* endText = text("Result", {0, -220}, {760, 200}, 56);
  engine::SceneObject* again = s.CreateObject("Again", card);
  auto* art = again->AddComponent<engine::RectTransform>();
  art->anchorMin = art->anchorMax = {0.5f, 0};
  art->pivot = {0.5f, 0};
  art->sizeDelta = {560, 170};
  art->SetAnchoredPosition({0, 60});
  auto* againImage = again->AddComponent<engine::Image>();
  againImage->sprite = "panel";
  againImage->color = engine::Color{0.98f, 0.76f, 0.22f, 1};
  auto* againButton = again->AddComponent<engine::Button>();
  againButton->targetGraphic = againImage;
  engine::SceneObject* againLabel = s.CreateObject("Caption", again);
  auto* alr = againLabel->AddComponent<engine::RectTransform>();
  alr->anchorMin = {0, 0};
  alr->anchorMax = {1, 1};
  alr->sizeDelta = {0, 0};
  auto* againText = againLabel->AddComponent<engine::Text>();
  againText->text = "Another run";
  againText->fontSize = 60;
  againText->color = engine::Color{0.08f, 0.09f, 0.12f, 1};
  // The handlers capture the engine, not the scene or its parts, because it outlasts the scene
  // they replace.
  engine::Engine* eng = &s.GetEngine();
  againButton->onPress.Add([eng] {
    TimeTrialRun& r = CurrentTimeTrial();
    // The run restarts with its own shape and length before the load, so the new scene is laid out
    // with a run in progress.
    r.Start(r.shape, r.seconds);
    eng->LoadScene(kPlaySceneBuildIndex);
  });
  card->SetActive(false);

  // The clock sits on the label's object because the card is inactive until the run ends.
  auto* clock = labelObject->AddComponent<TimeTrialClock>();
  clock->label = label;
  clock->endCard = card;
  clock->endText = endText;
  clock->input = ps.input;
  clock->instantiator = ps.instantiator;

  // A solved puzzle counts, and the next one comes at once.
  if (GameController* gc = pi.gameController)
    gc->onWin.Add([eng] {
      TimeTrialRun& r = CurrentTimeTrial();
      // A win that arrives after time is up neither counts nor loads another puzzle over the end
      // card.
      if (!r.active || r.over) return;
      ++r.solved;
      eng->LoadScene(kPlaySceneBuildIndex);
    });
}

}  // namespace knotwork::game
