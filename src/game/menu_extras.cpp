/*
 * Adds a bar of four tiles to the main menu and three full-screen pages that open over it, and
 * keeps their texts up to date. AddMenuExtras builds the objects once and hides the pages; from
 * then on the buttons call the controller, which reloads the stored records whenever it shows a
 * page or tile that depends on them. Playing works by filling the shared PlaySceneSettings,
 * clearing StaticLevelDat and then loading the play scene, in that order. At most one page is open
 * at a time, because ShowPage switches the three together. The names given to the statistics rows
 * and cells are also the keys by which they are found and filled later.
 */
#include "game/menu_extras.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "game/build_indices.h"
#include "game/daily_puzzle.h"
#include "game/main_menu_scene.h"
#include "game/palette.h"
#include "game/play_record.h"
#include "game/play_scene.h"
#include "game/time_trial.h"
#include "game/widget_kit.h"
#include "generation/recipe.h"
#include "play/static_level_dat.h"
#include "progress/level_catalog.h"

namespace knotwork::game {

// Every character a code can hold: the shape letters, digits, the
// separator and the seed's letters. The whole alphabet is offered, so a
// mistyped letter gets its reason instead of a missing key.
const char kCodeKeys[] = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ-";

namespace {

using engine::SceneObject;
using kit::Place;

// Type ignores characters past this length, so the text in the code field cannot grow without end.
constexpr size_t kMaxCodeLength = 20;
// Used by both arrangements of the bar, so turning the screen changes its width but not its
// height.
constexpr float kBarHeight = 190;
constexpr float kStatsRow = 75;  // of the statistics table

// Gives the icon name for a shape. Two shapes have icons under another name; the rest use the
// shape's own name, so a new shape needs an entry here if its icon is called something else.
std::string IconOf(const std::string& shape) {
  if (shape == "sphere") return "ball";
  if (shape == "prisma") return "prism";
  return shape;
}

// Brings different spellings of one shape to one form so that they can be compared. A name
// CanonicalShapeName rejects by throwing comes back unchanged, so it still equals itself and the
// statistics page goes on.
std::string Canonical(const std::string& shape) {
  try {
    return CanonicalShapeName(shape);
  } catch (const std::exception&) {
    return shape;
  }
}

// Says "1 day" but "0 days" and "2 days".
std::string Days(int n) { return std::to_string(n) + (n == 1 ? " day" : " days"); }

// Breaks a long message into lines of about `width` characters.
std::string Wrapped(const std::string& text, size_t width) {
  // Words are gathered in word, joined into line, and moved to out when the next word would not
  // fit. With width 5, "aa bb cc" gives "aa bb" (2+1+2 is exactly 5) and then "cc" on a new line.
  // A word longer than width is kept whole on a line of its own. Length is counted in bytes.
  std::string out, line, word;
  auto flush = [&] {
    // An empty line is never written, so neither an empty text nor the last flush can add a stray
    // line break.
    if (line.empty()) return;
    if (!out.empty()) out += "\n";
    out += line;
    line.clear();
  };
  // The loop runs one step past the end so that the last word is handled like one followed by a
  // space. The end test comes first, which keeps text[i] from being relied on there.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      if (!line.empty() && line.size() + 1 + word.size() > width) flush();
      // Repeated spaces leave word empty and add nothing, so they shrink to a single space.
      if (!word.empty()) line += (line.empty() ? "" : " ") + word;
      word.clear();
    } else {
      word += text[i];
    }
  }
  flush();
  return out;
}

// A tile of the bar: an icon over a caption and a detail line.
engine::Button* BarTile(engine::Scene& s, SceneObject* bar, int index, int count, const std::string& name,
                        const std::string& caption, const char* icon, engine::Text** detail) {
  // The tile takes an equal share of the bar's width: index 1 of 4 runs from 0.25 to 0.5. The -16
  // in its size leaves a gap between neighbours.
  const float x0 = static_cast<float>(index) / static_cast<float>(count);
  const float x1 = static_cast<float>(index + 1) / static_cast<float>(count);
  SceneObject* o = kit::Panel(s, name, bar, {{x0, 0}, {x1, 1}, {0.5f, 0.5f}, {-16, 0}, {0, 0}}, kit::kButton);
  auto* b = o->AddComponent<engine::Button>();
  b->targetGraphic = o->GetComponent<engine::Image>();
  SceneObject* glyph = kit::Panel(s, "Icon", o, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {72, 72}, {0, -16}}, kit::kText, icon);
  // The icon lies over the button, so it must not take the press itself.
  glyph->GetComponent<engine::Image>()->raycastTarget = false;
  // The caption sits higher, at 52 instead of 34, when a detail line has to fit beneath it.
  // Passing null for detail leaves that line out.
  kit::Label(s, "Title", o, {{0, 0}, {1, 0}, {0.5f, 0}, {-8, 44}, {0, detail ? 52 : 34}}, caption, 36);
  if (detail) *detail = kit::Label(s, "Detail", o, {{0, 0}, {1, 0}, {0.5f, 0}, {-8, 36}, {0, 14}}, "", 28, kit::kDim);
  return b;
}

// A page over the whole menu: opaque, with a back button and a title.
SceneObject* Page(engine::Scene& s, SceneObject* root, const std::string& name, const std::string& title,
                  MenuExtrasController* c) {
  SceneObject* page = s.CreateObject(name, root);
  kit::Placed(page, kit::Stretch());
  auto* cover = page->AddComponent<engine::Image>();  // takes the taps meant for the menu below
  cover->color = kBackground;
  engine::Button* back = kit::IconButton(s, "Close Page", page, {{0, 1}, {0, 1}, {0, 1}, {150, 150}, {30, -40}}, "back");
  back->onPress.Add([c] { c->ClosePage(); });
  kit::Label(s, "Page Title", page, kit::TopBand(40, 150, 190), title, 84);
  // Pages start hidden; ShowPage is what brings one up.
  page->SetActive(false);
  return page;
}

}  // namespace

MenuExtras& CurrentMenuExtras() {
  // Made on the first call and shared from then on. AddMenuExtras overwrites it each time a menu
  // is set up, so its pointers belong to the menu built last.
  static MenuExtras extras;
  return extras;
}

bool CloseMenuExtrasPage(engine::Scene& s) {
  auto* c = s.FindObjectOfType<MenuExtrasController>();
  // A scene without these extras answers false, the same as one with no page open, so the caller
  // can go on to its own use of the back key.
  return c && c->ClosePage();
}

// --- The controller ------------------------------------------------------------

void MenuExtrasController::OnStart() {
  // Back on the menu, a time trial is over: what is played from here is
  // not part of it unless the trial page starts one.
  CurrentTimeTrial() = TimeTrialRun{};
  // Nor does a code opened before choose what the menu's own entries make.
  PlaySceneSettings().generator.code.clear();
  // Fills the daily tile, whose detail line was created empty.
  ShowDaily();
}

// Reads the record afresh and takes the day once, so the streak and the solved mark speak of the
// same UTC day even if midnight passes in between.
void MenuExtrasController::ShowDaily() {
  const std::int64_t today = TodayUtc();
  const DailyRecord record = DailyRecord::Load();
  const int streak = record.Streak(today);
  const bool solved = record.SolvedOn(today);
  parts.dailyDetail->text = solved ? "Solved · streak " + std::to_string(streak) : "Streak " + std::to_string(streak);
  parts.dailyDetail->color = solved ? kit::kSolved : kit::kDim;
  if (SceneObject* icon = parts.dailyButton->Object()->FindChild("Icon"))
    icon->GetComponent<engine::Image>()->sprite = solved ? "tick" : "star";
}

// Works like OpenCode, except that the code is computed from today's UTC date instead of typed.
// The settings are written before LoadScene so that the play scene finds them complete.
void MenuExtrasController::PlayDaily() {
  PlaySceneOptions& play = PlaySceneSettings();
  play.source = PuzzleSource::Generator;
  play.generator.code = DailyCode(TodayUtc());
  play.notice.clear();
  StaticLevelDat::Clear();
  GetEngine().LoadScene(kPlaySceneBuildIndex);
}

// Accepts pages that are still null, so it can be asked before the set-up has filled parts.
bool MenuExtrasController::PageOpen() const {
  for (SceneObject* p : {parts.codePage, parts.trialPage, parts.statsPage})
    if (p && p->ActiveSelf()) return true;
  return false;
}

// Shows the given page and hides the other two. With null no page matches, so all three are
// hidden. The pages must exist by now, since they are not checked for null here.
void MenuExtrasController::ShowPage(SceneObject* page) {
  for (SceneObject* p : {parts.codePage, parts.trialPage, parts.statsPage}) p->SetActive(p == page);
}

// The daily tile is refreshed on the way out because the UTC day may have changed while a page
// covered it.
bool MenuExtrasController::ClosePage() {
  if (!PageOpen()) return false;
  ShowPage(nullptr);
  ShowDaily();
  return true;
}

// What was typed earlier stays in typed_ and is shown again, while the old complaint about it is
// cleared. The texts are set before the page appears.
void MenuExtrasController::OpenCodePage() {
  parts.codeProblem->text = "";
  ShowTyped();
  ShowPage(parts.codePage);
}

// With nothing typed, the field shows a faint sample code. The sample is never put into typed_, so
// "Open" and "Delete" stay disabled until a real character arrives.
void MenuExtrasController::ShowTyped() {
  parts.codeTyped->text = typed_.empty() ? "C4-5-K7Q2X" : typed_;
  parts.codeTyped->color = typed_.empty() ? engine::Color{0.92f, 0.93f, 0.96f, 0.3f} : kit::kText;
  parts.codeOpen->interactable = !typed_.empty();
  parts.codeErase->interactable = !typed_.empty();
}

// Both the keypad and the keyboard come through here. At the length limit the character is dropped
// and any problem text stays; otherwise the problem is cleared, since it was about the code before
// this change.
void MenuExtrasController::Type(char c) {
  if (typed_.size() >= kMaxCodeLength) return;
  typed_ += c;
  parts.codeProblem->text = "";
  ShowTyped();
}

void MenuExtrasController::Erase() {
  // pop_back on an empty string is undefined, and the Backspace key can arrive here with nothing
  // typed.
  if (!typed_.empty()) typed_.pop_back();
  parts.codeProblem->text = "";
  ShowTyped();
}

void MenuExtrasController::OpenCode() {
  // An empty answer means the code can be opened. The Enter key calls this without passing through
  // the "Open" button, so typed_ may be empty here and this check alone decides.
  const std::string problem = PuzzleCodeProblem(typed_);
  if (!problem.empty()) {
    parts.codeProblem->text = Wrapped(problem, 36);
    return;
  }
  // Nothing is written to the play settings until the code has passed, so a refused code leaves
  // them as they were.
  PlaySceneOptions& play = PlaySceneSettings();
  play.source = PuzzleSource::Generator;
  play.generator.code = typed_;
  play.notice.clear();
  StaticLevelDat::Clear();
  GetEngine().LoadScene(kPlaySceneBuildIndex);
}

void MenuExtrasController::OpenTrialPage() {
  const TimeTrialRecord record = TimeTrialRecord::Load();
  const auto& offers = ShapeOffers();
  // trialBests was filled in the order of ShapeOffers, so one index serves both; the double bound
  // keeps the loop inside the shorter list. A best of 0 is shown as no run yet.
  for (size_t i = 0; i < parts.trialBests.size() && i < offers.size(); ++i) {
    const int best = record.Best(offers[i].shape);
    parts.trialBests[i]->text = best > 0 ? "Best " + std::to_string(best) : "No run yet";
    parts.trialBests[i]->color = best > 0 ? kit::kAccent : kit::kDim;
  }
  ShowPage(parts.trialPage);
}

void MenuExtrasController::StartTrial(const std::string& shape) {
  PlaySceneOptions& play = PlaySceneSettings();
  play.source = PuzzleSource::Generator;
  // A shape that cannot be parsed ends here, before a run is started or a scene loaded.
  if (!ParsePuzzleShape(shape, play.generator.shape)) return;
  // The generator settings are shared with the daily puzzle and typed codes, so a code left over
  // from those must go before a shape is chosen.
  play.generator.code.clear();
  play.generator.size = 0;  // the shape's usual puzzle
  play.generator.colors = 0;
  play.notice.clear();
  ChooseWithinOffers(play.generator);
  StaticLevelDat::Clear();
  // Comes after the shape has been accepted and before the scene is loaded, so the run already
  // exists when the play scene begins.
  CurrentTimeTrial().Start(shape);
  GetEngine().LoadScene(kPlaySceneBuildIndex);
}

void MenuExtrasController::OpenStatsPage() {
  const auto& offers = ShapeOffers();
  const auto& packs = LevelCatalog::Shared().Packs();
  const PlayRecord record = PlayRecord::Load();
  const TimeTrialRecord trials = TimeTrialRecord::Load();
  // The summary label is a direct child of the table panel, so its parent is where the rows are.
  // Moving the label elsewhere would leave the rows unfound.
  SceneObject* table = parts.statsTable->Object()->Parent();
  for (size_t i = 0; i < offers.size(); ++i) {
    SceneObject* row = table->FindChild("Row " + offers[i].shape);
    if (!row) continue;
    // Adds up the packs of this shape, comparing canonical names because packs and offers may
    // spell it differently. Two packs at 7/24 and 3/24 show as "10/48"; a shape without levels
    // shows "-".
    int solved = 0, levels = 0;
    for (const LevelPack& p : packs)
      if (Canonical(p.shape) == Canonical(offers[i].shape)) {
        solved += p.Solved();
        levels += static_cast<int>(p.levels.size());
      }
    const PlayRecord::Shape s = record.Of(offers[i].shape);
    const int trial = trials.Best(offers[i].shape);
    // Finds a cell by its column name and skips a column that is not there, so these names must
    // match those in the columns table of the set-up.
    auto set = [&](const char* column, const std::string& text) {
      if (SceneObject* cell = row->FindChild(column)) cell->GetComponent<engine::Text>()->text = text;
    };
    set("Levels", levels > 0 ? std::to_string(solved) + "/" + std::to_string(levels) : "-");
    set("Won", std::to_string(s.won));
    set("Best", TimeText(s.bestSeconds));
    set("Trial", trial > 0 ? std::to_string(trial) : "-");
  }
  // Counted again over the packs instead of summing the rows, so that a pack whose shape has no
  // row still counts in the total.
  int solved = 0, levels = 0;
  for (const LevelPack& p : packs) {
    solved += p.Solved();
    levels += static_cast<int>(p.levels.size());
  }
  const DailyRecord daily = DailyRecord::Load();
  const std::int64_t today = TodayUtc();
  parts.statsTable->text = "Levels solved  " + std::to_string(solved) + " of " + std::to_string(levels);
  parts.statsFoot->text = "Daily streak  " + Days(daily.Streak(today)) + "\nBest streak  " + Days(daily.Best()) +
                          "\nDaily puzzles solved  " + std::to_string(daily.Solved()) + "\n" +
                          "Hints used  " + std::to_string(record.HintsUsed());
  ShowPage(parts.statsPage);
}

void MenuExtrasController::EachFrame() {
  if (!parts.codePage || !parts.codePage->ActiveSelf()) return;
  // A keyboard types into the code as the keypad does.
  const engine::InputSnapshot& in = Input();
  // Turns a key into its letter by its distance from Key::A, which needs A to Z to follow one
  // another in the enum; the digits below rely on the same. Letters are always capitals, whatever
  // the Shift key does.
  for (int k = static_cast<int>(engine::Key::A); k <= static_cast<int>(engine::Key::Z); ++k)
    if (in.KeyWentDown(static_cast<engine::Key>(k))) Type(static_cast<char>('A' + (k - static_cast<int>(engine::Key::A))));
  for (int k = static_cast<int>(engine::Key::Num0); k <= static_cast<int>(engine::Key::Num9); ++k)
    if (in.KeyWentDown(static_cast<engine::Key>(k)))
      Type(static_cast<char>('0' + (k - static_cast<int>(engine::Key::Num0))));
  if (in.KeyWentDown(engine::Key::Minus)) Type('-');
  if (in.KeyWentDown(engine::Key::Backspace)) Erase();
  // Enter is looked at last, so a character typed in the same frame is already part of the code.
  if (in.KeyWentDown(engine::Key::Enter)) OpenCode();
}

// --- The set-up ----------------------------------------------------------------

MenuExtras& AddMenuExtras(engine::Scene& s, SceneObject* root, MainMenuController* menu) {
  auto* c = root->AddComponent<MenuExtrasController>();
  c->menu = menu;
  // m refers to the controller's own parts, so filling it here is what gives the controller its
  // pointers. The presses below capture c, which therefore has to live as long as the buttons do.
  MenuExtras& m = c->parts;
  // Where a part goes upright and side by side; the menu switches them.
  auto arrange = [menu](SceneObject* o, const Place& portrait, const Place& landscape) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    // The upright place is applied at once. Without a menu there is nothing to switch the
    // arrangement, and the part simply stays there.
    kit::Apply(rt, portrait);
    if (menu) menu->arrangement.push_back({rt, portrait, landscape});
  };

  // The bar: the foot of an upright screen, under the packs side by side.
  m.bar = s.CreateObject("Play More", root);
  const Place portrait{{0, 0}, {1, 0}, {0.5f, 0}, {-80, kBarHeight}, {0, 30}};
  const Place landscape{{0, 0}, {0.5f, 0}, {0.5f, 0}, {-60, kBarHeight}, {0, 30}};
  kit::Placed(m.bar, portrait);
  arrange(m.bar, portrait, landscape);
  m.dailyButton = BarTile(s, m.bar, 0, 4, "Daily", "Daily", "star", &m.dailyDetail);
  m.codeButton = BarTile(s, m.bar, 1, 4, "Code", "Code", "share", nullptr);
  m.trialButton = BarTile(s, m.bar, 2, 4, "Time Trial", "Time trial", "next", nullptr);
  m.statsButton = BarTile(s, m.bar, 3, 4, "Statistics", "Statistics", "menu", nullptr);
  m.dailyButton->onPress.Add([c] { c->PlayDaily(); });
  m.codeButton->onPress.Add([c] { c->OpenCodePage(); });
  m.trialButton->onPress.Add([c] { c->OpenTrialPage(); });
  m.statsButton->onPress.Add([c] { c->OpenStatsPage(); });

  // The code page: what is typed, why it opens nothing, the keypad, "Open".
  m.codePage = Page(s, root, "Code Page", "Puzzle code", c);
  // Side by side: the field, the reason and "Open" on the left, the keypad
  // on the right.
  SceneObject* field = kit::Panel(s, "Typed Code", m.codePage, {{0, 1}, {1, 1}, {0.5f, 1}, {-120, 170}, {0, -230}}, kit::kCard);
  arrange(field, {{0, 1}, {1, 1}, {0.5f, 1}, {-120, 170}, {0, -230}}, {{0, 1}, {0.45f, 1}, {0.5f, 1}, {-80, 170}, {0, -230}});
  m.codeTyped = kit::Label(s, "Code", field, kit::Stretch(20), "", 84);
  m.codeProblem = kit::Label(s, "Problem", m.codePage, kit::TopBand(415, 180, 50), "", 42,
                             engine::Color{1.0f, 0.55f, 0.5f, 1});
  arrange(m.codeProblem->Object(), kit::TopBand(415, 180, 50), {{0, 1}, {0.45f, 1}, {0.5f, 1}, {-80, 200}, {0, -420}});
  SceneObject* pad = s.CreateObject("Keypad", m.codePage);
  // The height is six rows of 150: 37 characters and the delete key in seven columns.
  kit::Placed(pad, {{0, 1}, {1, 1}, {0.5f, 1}, {-40, 6 * 150.0f}, {0, -610}});
  arrange(pad, {{0, 1}, {1, 1}, {0.5f, 1}, {-40, 6 * 150.0f}, {0, -610}},
          {{0.45f, 1}, {1, 1}, {0.5f, 1}, {-60, 6 * 150.0f}, {0, -160}});
  constexpr int kPadColumns = 7;
  const int keys = static_cast<int>(std::strlen(kCodeKeys));
  // Runs one past the last character; that extra turn makes the delete key. For i = 37 the cell is
  // column 2 of row 5, and the key is widened to reach from 2/7 to 4/7 of the pad.
  for (int i = 0; i <= keys; ++i) {
    Place p = kit::Cell(i % kPadColumns, i / kPadColumns, kPadColumns, 150, {-12, 136});
    if (i == keys) {
      // Two keys wide, after the last character.
      p.anchorMax.x = std::min(1.0f, p.anchorMin.x + 2.0f / kPadColumns);
      m.codeErase = kit::TextButton(s, "Erase", pad, p, "Delete", 48);
      m.codeErase->onPress.Add([c] { c->Erase(); });
      break;
    }
    const char ch = kCodeKeys[i];
    engine::Button* key = kit::TextButton(s, std::string("Key ") + ch, pad, p, std::string(1, ch), 60);
    // The character is captured by value, so each key keeps its own after the loop has moved on.
    key->onPress.Add([c, ch] { c->Type(ch); });
    m.codeKeys.push_back(key);
  }
  m.codeOpen = kit::TextButton(s, "Open Code", m.codePage, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {560, 160}, {0, -1550}},
                               "Open", 68, kit::kAccent, kit::kInk, "play");
  arrange(m.codeOpen->Object(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {560, 160}, {0, -1550}},
          {{0.225f, 1}, {0.225f, 1}, {0.5f, 1}, {560, 160}, {0, -680}});
  m.codeOpen->onPress.Add([c] { c->OpenCode(); });

  // The time trial page: the shapes, each with its best run.
  m.trialPage = Page(s, root, "Time Trial Page", "Time trial", c);
  kit::Label(s, "About", m.trialPage, kit::TopBand(200, 90, 60), "Solve as many as you can in 3:00", 44, kit::kDim);
  SceneObject* shapes = s.CreateObject("Shapes", m.trialPage);
  // Three rows of 250, which with three columns gives room for nine shapes.
  kit::Placed(shapes, {{0, 1}, {1, 1}, {0.5f, 1}, {-40, 3 * 250.0f}, {0, -320}});
  arrange(shapes, {{0, 1}, {1, 1}, {0.5f, 1}, {-40, 3 * 250.0f}, {0, -320}},
          {{0.2f, 1}, {0.8f, 1}, {0.5f, 1}, {0, 3 * 250.0f}, {0, -300}});
  const auto& offers = ShapeOffers();
  for (size_t i = 0; i < offers.size(); ++i) {
    const int col = static_cast<int>(i % 3), row = static_cast<int>(i / 3);
    SceneObject* o = kit::Panel(s, "Trial " + offers[i].shape, shapes, kit::Cell(col, row, 3, 250, {-24, 232}), kit::kButton);
    auto* b = o->AddComponent<engine::Button>();
    b->targetGraphic = o->GetComponent<engine::Image>();
    SceneObject* glyph = kit::Panel(s, "Icon", o, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {90, 90}, {0, -18}}, kit::kText,
                                    IconOf(offers[i].shape).c_str());
    glyph->GetComponent<engine::Image>()->raycastTarget = false;
    kit::Label(s, "Title", o, {{0, 0}, {1, 0}, {0.5f, 0}, {-8, 50}, {0, 66}}, offers[i].title, 42);
    m.trialBests.push_back(kit::Label(s, "Best", o, {{0, 0}, {1, 0}, {0.5f, 0}, {-8, 40}, {0, 20}}, "", 34, kit::kDim));
    // A copy for the press to keep, so the callback does not depend on the entry in offers.
    const std::string shape = offers[i].shape;
    b->onPress.Add([c, shape] { c->StartTrial(shape); });
    m.trialShapes.push_back(b);
  }

  // The statistics page: one row per shape, then the daily and hint lines.
  m.statsPage = Page(s, root, "Statistics Page", "Statistics", c);
  // One row per shape, plus the summary and the heading, plus 30 spare. Six shapes give 75 * 8 +
  // 30 = 630.
  const float tableHeight = kStatsRow * static_cast<float>(offers.size() + 2) + 30;
  SceneObject* table = kit::Panel(s, "Table", m.statsPage, {{0, 1}, {1, 1}, {0.5f, 1}, {-60, tableHeight}, {0, -210}}, kit::kCard);
  arrange(table, {{0, 1}, {1, 1}, {0.5f, 1}, {-60, tableHeight}, {0, -210}},
          {{0, 1}, {0.62f, 1}, {0.5f, 1}, {-60, tableHeight}, {0, -210}});
  table->GetComponent<engine::Image>()->raycastTarget = false;
  m.statsTable = kit::Label(s, "Summary", table, kit::TopBand(0, kStatsRow), "", 46);
  struct Column {
    const char* name;
    const char* heading;
    float x0, x1;
  };
  // The last two numbers are the left and right edge as parts of the row's width. The name is what
  // OpenStatsPage looks cells up by and the heading is what is read on screen, so "Best" can be
  // shown as "Fastest".
  const Column columns[] = {{"Shape", "Shape", 0.03f, 0.32f}, {"Levels", "Levels", 0.32f, 0.5f},
                            {"Won", "Won", 0.5f, 0.63f}, {"Best", "Fastest", 0.63f, 0.83f}, {"Trial", "Trial", 0.83f, 0.98f}};
  auto addRow = [&](const std::string& name, float top, const std::string& shapeTitle, engine::Color color) {
    SceneObject* row = s.CreateObject(name, table);
    kit::Placed(row, kit::TopBand(top, kStatsRow));
    for (const Column& col : columns) {
      const bool first = std::strcmp(col.name, "Shape") == 0;
      // Shape rows are also created with the headings as their text, which OpenStatsPage replaces
      // with numbers before it shows the page.
      kit::Label(s, col.name, row, {{col.x0, 0}, {col.x1, 1}, {0.5f, 0.5f}, {-8, 0}, {0, 0}},
                 first ? shapeTitle : col.heading, 40, color,
                 first ? engine::TextAlignment::MiddleLeft : engine::TextAlignment::MiddleCenter);
    }
  };
  addRow("Heading", kStatsRow, "Shape", kit::kDim);
  // Shape i is row i + 2, below the summary and the heading, so the first one starts at 150.
  for (size_t i = 0; i < offers.size(); ++i)
    addRow("Row " + offers[i].shape, kStatsRow * static_cast<float>(i + 2), offers[i].title, kit::kText);
  // The table starts at 210, so 240 + tableHeight leaves 30 between its lower edge and this text.
  // Side by side, the text moves to the right of the table instead.
  m.statsFoot = kit::Label(s, "Daily And Hints", m.statsPage, kit::TopBand(240 + tableHeight, 240, 60), "", 44);
  arrange(m.statsFoot->Object(), kit::TopBand(240 + tableHeight, 240, 60),
          {{0.62f, 1}, {1, 1}, {0.5f, 1}, {-40, 300}, {0, -260}});

  // A copy, so it has to be taken once every pointer is set. The caller gets a reference to the
  // controller's own parts instead.
  CurrentMenuExtras() = m;
  return c->parts;
}

}  // namespace knotwork::game
