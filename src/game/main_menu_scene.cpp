/*
 * Builds the main menu and runs it. SetUpMainMenu creates the objects with a portrait and a
 * landscape placement for the main blocks, connects the buttons to MainMenuController and
 * publishes the pointers through CurrentMainMenu. When the controller starts it decides between a
 * pack's level grid and the endless choice, and from then on a press changes the remembered choice
 * first and redraws from it. That memory is static and outlives the scene, which is how the menu
 * finds its place again after a level.
 */
#include "game/main_menu_scene.h"

#include <algorithm>

#include "core/log.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "game/build_indices.h"
#include "game/menu_extras.h"
#include "game/options_screen.h"
#include "game/palette.h"
#include "game/play_scene.h"
#include "generation/recipe.h"
#include "play/static_level_dat.h"
#include "progress/level_behaviour.h"
#include "progress/level_catalog.h"
#include "progress/level_scriptable_object.h"
#include "services/initialize_analytics.h"
#include "ui/scroll_rect_focus_on_child.h"

namespace knotwork::game {

namespace {

using engine::SceneObject;
using kit::Place;

constexpr int kColumns = 5;         // levels and pack tiles per row
constexpr float kRowHeight = 200;   // of the level grid
constexpr float kTileRow = 220;     // of the pack tiles

// What the menu remembers while the game runs: coming back from a level
// shows its pack again, and the endless choice keeps its values.
struct MenuMemory {
  // Kept by name and looked up by ChosenPack when needed, so a name the catalog does not have
  // simply counts as no choice.
  std::string pack;
  bool endless = false;
  // An index into ShapeOffers, clamped by ShowEndlessChoice before use.
  int shape = 1;  // the cube
  // -1 means not chosen yet; ShowEndlessChoice then fills in the shape's default.
  int size = -1, colors = -1;
};
MenuMemory& Memory() {
  static MenuMemory m;
  return m;
}

// Packs name their shape; the icons are named after the shapes.
std::string IconForShape(const std::string& shape) {
  // Just the names that differ are listed; others, such as "cube", pass through unchanged.
  if (shape == "sphere") return "ball";
  if (shape == "prisma") return "prism";
  return shape;
}

std::string Progress(const LevelPack& pack) {
  return std::to_string(pack.Solved()) + "/" + std::to_string(pack.levels.size());
}

// "Cube 3" for Cube_3: the pack and the position.
std::string LevelCaption(const LevelScriptableObject& level) {
  // Splits at the last underscore, so Big_Cube_3 would give "Big_Cube 3". A name without one is
  // shown as it is.
  const size_t i = level.levelName.rfind('_');
  if (i == std::string::npos) return level.levelName;
  return level.levelName.substr(0, i) + " " + level.levelName.substr(i + 1);
}

// One entry of the level grid: the button with its number, the lock or the
// tick in its corner, three stars along its foot.
LevelBehaviour* AddEntry(engine::Scene& s, SceneObject* row, int column, LevelScriptableObject* level, int number) {
  // The number is the level's place in its pack counted from 1. The parts are handed to a
  // LevelBehaviour, which holds the level together with its button and symbols.
  SceneObject* o = s.CreateObject("Level " + level->levelName, row);
  kit::Placed(o, kit::Cell(column, 0, kColumns, kRowHeight, {-20, 180}));
  auto* picture = o->AddComponent<engine::RawImage>();
  picture->texture = "panel";
  picture->color = kit::kButton;
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = picture;
  button->disabledColor = engine::Color{0.55f, 0.55f, 0.6f, 0.55f};
  // Decides just the number's colour here; the button itself is left to the LevelBehaviour.
  const bool open = level->IsUnlocked();
  kit::Label(s, "Number", o, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -60}, {0, 22}}, std::to_string(number), 66,
             open ? kit::kText : kit::kDim);

  // The badges sit on top of the button, so they must not catch touches or a tap on the corner
  // would miss the level.
  auto badge = [&](const char* name, const char* icon, engine::Color color) {
    SceneObject* b = kit::Panel(s, name, o, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {58, 58}, {-24, -24}}, color, icon);
    b->GetComponent<engine::Image>()->raycastTarget = false;
    return b->GetComponent<engine::Image>();
  };
  auto* entry = o->AddComponent<LevelBehaviour>();
  entry->level = level;
  entry->button = button;
  entry->buttonImage = picture;
  entry->lockedSymbol = badge("Locked", "lock", kit::kDim);
  entry->solvedSymbol = badge("Solved", "tick", kit::kSolved);
  entry->solvedSymbol->Object()->SetActive(false);
  engine::Image* stars[3];
  for (int i = 0; i < 3; ++i) {
    // The offsets are -48, 0 and 48, so stars 46 wide stand centred with a gap of 2 between them.
    SceneObject* star = kit::Panel(s, "Star " + std::to_string(i + 1), o,
                                   {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {46, 46}, {(static_cast<float>(i) - 1) * 48, 16}},
                                   kit::kStarOff, "star");
    stars[i] = star->GetComponent<engine::Image>();
    stars[i]->raycastTarget = false;
  }
  entry->star1 = stars[0];
  entry->star2 = stars[1];
  entry->star3 = stars[2];
  return entry;
}

}  // namespace

// The next menu then chooses as on a first start, unless StaticLevelDat::obj still points to a
// level, whose pack wins.
void ForgetMenuChoices() { Memory() = MenuMemory{}; }

MenuSettings& MainMenuSettings() {
  static MenuSettings settings;
  return settings;
}

// A copy of the controller's parts, renewed by SetUpMainMenu and after each grid build. Its
// pointers lead into the scene last set up, so do not use them once that scene is gone.
MainMenu& CurrentMainMenu() {
  static MainMenu menu;
  return menu;
}

// --- The controller ------------------------------------------------------------

int MainMenuController::ChosenPack() const {
  // Returns -1 when nothing is remembered, the name is unknown or there are no packs; callers
  // treat this as "show Endless" or pick another pack.
  const auto& packs = LevelCatalog::Shared().Packs();
  for (size_t i = 0; i < packs.size(); ++i)
    if (packs[i].name == Memory().pack) return static_cast<int>(i);
  return -1;
}

void MainMenuController::OnStart() {
  LevelCatalog& catalog = LevelCatalog::Shared();
  // The callback captures this controller, so the subscription must not outlive it; OnDestroy
  // drops it.
  loadFailed_ = LevelScriptableObject::LoadFailed().Subscribe([this](const LevelScriptableObject& level, const std::string&) {
    Notify(LevelCaption(level) + " could not be opened");
  });

  // Which pack to show: the one last played, else the one "Continue" opens.
  MenuMemory& m = Memory();
  // A level still set here means the player comes from that level, so its pack replaces the
  // remembered one and the endless view is left. PlayEndless clears it before loading, which is
  // why returning from an endless puzzle keeps the endless choice.
  if (StaticLevelDat::obj)
    for (const LevelPack& p : catalog.Packs())
      if (std::find(p.levels.begin(), p.levels.end(), StaticLevelDat::obj) != p.levels.end()) {
        m.pack = p.name;
        m.endless = false;
      }
  // Tries the pack with the first unsolved level, then, when all are solved, the first pack. With
  // an empty catalog the result stays -1.
  if (ChosenPack() < 0) {
    LevelScriptableObject* next = catalog.FirstUnsolved();
    for (const LevelPack& p : catalog.Packs())
      if (next && std::find(p.levels.begin(), p.levels.end(), next) != p.levels.end()) m.pack = p.name;
    if (ChosenPack() < 0 && !catalog.Packs().empty()) m.pack = catalog.Packs().front().name;
  }

  // Names what Continue will open, so the two have to follow the same rule: the first unsolved
  // level, or Endless when none is left. With no packs installed the text stays empty.
  if (LevelScriptableObject* next = catalog.FirstUnsolved()) {
    parts.continueDetail->text = LevelCaption(*next);
  } else {
    parts.continueDetail->text = catalog.Packs().empty() ? "" : "Endless";
  }
  // A missing manifest counts as nothing installed, even though it may come with an error text;
  // other errors are reported as unreadable levels. The notice stays for 6 seconds.
  if (catalog.Packs().empty()) {
    parts.headerTitle->text = "Endless";
    Notify(catalog.Error().empty() || catalog.ManifestMissing() ? "No level packs installed" : "The levels could not be read", 6);
  }

  // Both calls draw the tiles and the panel, so nothing is visible as chosen until one of them has
  // run.
  if (m.endless || ChosenPack() < 0) ShowEndless();
  else ChoosePack(ChosenPack());
}

// The old subscription is replaced by an empty one, so a later load failure does not call into a
// destroyed controller.
void MainMenuController::OnDestroy() { loadFailed_ = Subscription(); }

void MainMenuController::EachFrame() {
  // The order of the tests matters, since one press takes a single step. The first test also does
  // the closing, hence its empty branch. With no packs there is nothing to go back to from
  // Endless, so the press goes on to quitting, if backQuits allows it.
  if (Input().KeyWentDown(engine::Key::Escape)) {
    // One step up: an open page closed, the endless choice back to the
    // pack, else out.
    if (CloseMenuExtrasPage(GetScene())) {
    } else if (Memory().endless && ChosenPack() >= 0) {
      ChoosePack(ChosenPack());
    } else if (MainMenuSettings().backQuits) {
      GetEngine().Quit();
    }
  }
  // The screen can turn or be resized at any time, so its shape is checked every frame.
  engine::Canvas* canvas = Object()->GetComponentInParent<engine::Canvas>();
  if (!canvas) canvas = GetScene().FindObjectOfType<engine::Canvas>();
  if (canvas) {
    // Wide means at least 5% wider than high: 1040 by 1000 still counts as portrait, 1100 by 1000
    // as landscape.
    const Vector2 size = canvas->Size();
    Arrange(size.x > size.y * 1.05f);
  }
}

void MainMenuController::Arrange(bool landscape) {
  // Called each frame, so it returns at once unless the orientation has changed. Objects that were
  // not registered in the arrangement keep their placement and follow their parent.
  if (arranged_ == static_cast<int>(landscape)) return;
  arranged_ = landscape;
  for (const Arranged& a : arrangement) kit::Apply(a.rect, landscape ? a.landscape : a.portrait);
}

void MainMenuController::ShowPackTiles() {
  const auto& packs = LevelCatalog::Shared().Packs();
  // With Endless showing no pack is chosen, so the pack tiles all go back to the plain colour even
  // though the pack is still remembered.
  const int chosen = Memory().endless ? -1 : ChosenPack();
  auto paint = [](engine::Button* b, bool on) {
    if (!b) return;
    b->Object()->GetComponent<engine::Image>()->color = on ? kit::kButtonHigh : kit::kButton;
    if (auto* title = b->Object()->FindChild("Title"))
      title->GetComponent<engine::Text>()->color = on ? kit::kAccent : kit::kText;
  };
  // Bounded by both lists, because the menu makes at most nine pack tiles however many packs the
  // catalog holds.
  for (size_t i = 0; i < parts.packButtons.size() && i < packs.size(); ++i) {
    paint(parts.packButtons[i], static_cast<int>(i) == chosen);
    if (SceneObject* p = parts.packButtons[i]->Object()->FindChild("Progress"))
      p->GetComponent<engine::Text>()->text = Progress(packs[i]);
  }
  paint(parts.endlessButton, Memory().endless);
}

void MainMenuController::ChoosePack(int index) {
  const auto& packs = LevelCatalog::Shared().Packs();
  // An index out of range is ignored and leaves the present view as it is.
  if (index < 0 || index >= static_cast<int>(packs.size())) return;
  // The memory is set before anything is drawn, because ShowPackTiles reads it to find the tile to
  // highlight.
  Memory().pack = packs[index].name;
  Memory().endless = false;
  parts.endlessPanel->SetActive(false);
  parts.levels->Object()->SetActive(true);
  parts.headerTitle->text = packs[index].title;
  parts.headerProgress->text = Progress(packs[index]);
  BuildGrid(packs[index]);
  ShowPackTiles();
}

void MainMenuController::BuildGrid(const LevelPack& pack) {
  engine::Scene& s = GetScene();
  SceneObject* content = parts.levelsContent->Object();
  for (SceneObject* row : content->Children()) s.DestroyImmediate(row);
  // The entries point into the rows just destroyed, so they are dropped together with them.
  parts.entries.clear();
  // Rounds up: 12 levels give (12 + 4) / 5 = 3 rows, 10 give 2, and an empty pack gives none.
  const int rows = (static_cast<int>(pack.levels.size()) + kColumns - 1) / kColumns;
  // Sets the scrollable height, 3 * 200 + 20 = 620 for three rows.
  parts.levelsContent->sizeDelta = {0, static_cast<float>(rows) * kRowHeight + 20};
  int focusRow = 0;
  bool focused = false;
  for (int r = 0; r < rows; ++r) {
    SceneObject* row = s.CreateObject("Row " + std::to_string(r + 1), content);
    kit::Placed(row, kit::TopBand(static_cast<float>(r) * kRowHeight, kRowHeight));
    for (int c = 0; c < kColumns; ++c) {
      // Fills row by row: row 2, column 1 is index 11, shown as level 12. The last row ends early
      // when the levels run out.
      const int i = r * kColumns + c;
      if (i >= static_cast<int>(pack.levels.size())) break;
      LevelScriptableObject* level = pack.levels[i];
      parts.entries.push_back(AddEntry(s, row, c, level, i + 1));
      // Remembers the row of the first unsolved level; when all are solved focusRow stays 0 and
      // the grid opens at its top.
      if (!focused && !level->IsSolved()) {
        focused = true;
        focusRow = r;
      }
    }
  }
  // The first level not yet won at the top of the view (the scroll view
  // keeps the end of the grid from leaving the bottom).
  parts.levelsContent->SetAnchoredPosition({0, static_cast<float>(focusRow) * kRowHeight});
  // Speed left over from scrolling the previous pack would otherwise carry the new grid away from
  // the row just chosen.
  parts.levels->StopMovement();
  // The entries have changed, so the shared copy is renewed, or it would keep pointers to the
  // destroyed ones.
  CurrentMainMenu() = parts;
}

void MainMenuController::ShowEndless() {
  // The remembered pack is left alone, so Escape can lead back to it.
  Memory().endless = true;
  parts.levels->Object()->SetActive(false);
  parts.endlessPanel->SetActive(true);
  parts.headerTitle->text = "Endless";
  parts.headerProgress->text = "";
  ShowEndlessChoice();
  ShowPackTiles();
}

// Brings the remembered choice into range and shows it. The order is fixed: the shape sets the
// limits for the size, and the size sets those for the colours, so a smaller size can also lower
// the number of colours.
void MainMenuController::ShowEndlessChoice() {
  MenuMemory& m = Memory();
  const auto& shapes = ShapeOffers();
  // Needs at least one shape offer: with an empty list the upper limit would be below the lower
  // one, and there would be no entry to read.
  m.shape = std::clamp(m.shape, 0, static_cast<int>(shapes.size()) - 1);
  const ShapeOffer& e = shapes[m.shape];
  if (m.size < 0) m.size = e.defaultSize;
  m.size = std::clamp(m.size, e.minSize, e.maxSize);
  if (m.colors < 0) m.colors = e.DefaultColors(m.size);
  m.colors = std::clamp(m.colors, e.MinColors(m.size), e.MaxColors(m.size));
  parts.endlessShape->text = e.title;
  // The icon is a sibling of the shape's name, found by its object name in their common row, so
  // the two names have to match.
  if (SceneObject* icon = parts.endlessShape->Object()->Parent()->FindChild("Shape Icon"))
    icon->GetComponent<engine::Image>()->sprite = IconForShape(e.shape);
  parts.endlessSize->text = std::to_string(m.size);
  parts.endlessColors->text = std::to_string(m.colors);
  // A button whose step would leave the range is greyed out, and the clamping above catches
  // whatever still gets through.
  parts.sizeLess->interactable = m.size > e.minSize;
  parts.sizeMore->interactable = m.size < e.maxSize;
  parts.colorsLess->interactable = m.colors > e.MinColors(m.size);
  parts.colorsMore->interactable = m.colors < e.MaxColors(m.size);
}

void MainMenuController::StepShape(int by) {
  const int n = static_cast<int>(ShapeOffers().size());
  // In C++ the remainder of a negative number is negative, so n is added before the second
  // remainder. With 6 shapes, stepping back from 0 gives -1, then 5, the last shape.
  Memory().shape = ((Memory().shape + by) % n + n) % n;
  // Each shape starts from its own default choice.
  Memory().size = Memory().colors = -1;
  ShowEndlessChoice();
}

void MainMenuController::StepSize(int by) {
  // May go past the limits for a moment; ShowEndlessChoice clamps it, and the colours too if the
  // new size allows fewer.
  Memory().size += by;
  ShowEndlessChoice();
}

void MainMenuController::StepColors(int by) {
  Memory().colors += by;
  ShowEndlessChoice();
}

// Reads the choice unchecked: the Play button sits on the endless panel, which ShowEndless reveals
// together with a call to ShowEndlessChoice, so index, size and colours are already in range.
void MainMenuController::PlayEndless() {
  const MenuMemory& m = Memory();
  const ShapeOffer& e = ShapeOffers()[m.shape];
  PlaySceneOptions& play = PlaySceneSettings();
  play.source = PuzzleSource::Generator;
  // The parser writes the shape straight into the generator's settings. If the name is not known
  // the player gets a notice and the menu stays.
  if (!ParsePuzzleShape(e.shape, play.generator.shape)) {
    Notify("This shape cannot be played here");
    return;
  }
  play.generator.size = m.size;
  play.generator.colors = m.colors;
  // A generated puzzle is not a level of the chain.
  StaticLevelDat::Clear();
  GetEngine().LoadScene(kPlaySceneBuildIndex);
}

// When all levels are solved, or there are none, the button opens the endless choice instead of a
// level.
void MainMenuController::Continue() {
  if (LevelScriptableObject* next = LevelCatalog::Shared().FirstUnsolved()) {
    next->LoadLevel();
    return;
  }
  ShowEndless();
}

void MainMenuController::Notify(const std::string& text, float seconds) {
  parts.message->text = text;
  parts.message->Object()->Parent()->SetActive(true);
  // The timer of an earlier notice has to be stopped, or it would hide the new text too soon.
  if (messageRoutine_) StopRoutine(messageRoutine_);
  messageRoutine_ = StartRoutine(HideMessageLater(seconds));
}

engine::Routine MainMenuController::HideMessageLater(float seconds) {
  co_await engine::Seconds{seconds};
  parts.message->Object()->Parent()->SetActive(false);
  // 0 means no timer is running, so the next Notify does not try to stop a routine that has
  // already finished.
  messageRoutine_ = 0;
}

// --- The set-up ----------------------------------------------------------------

void SetUpMainMenu(engine::Scene& s, MainMenu* out) {
  engine::Engine& eng = s.GetEngine();
  // Comes first because the pack tiles below are made from the catalog.
  LevelCatalog::Shared().EnsureLoaded(eng, kPlaySceneBuildIndex);
  // Added only when the scene does not have one already.
  if (!s.FindObjectOfType<InitializeAnalytics>()) s.CreateObject("Analytics")->AddComponent<InitializeAnalytics>();

  SceneObject* cameraObject = s.CreateObject("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->backgroundColor = kBackground;

  SceneObject* root = s.CreateObject("Menu");
  root->AddComponent<engine::Canvas>();
  kit::Placed(root, kit::Stretch());
  auto* controller = root->AddComponent<MainMenuController>();
  // A reference, so filling m fills the controller's own parts, which its methods use later.
  MainMenu& m = controller->parts;
  // Places an object for portrait now and records both placements for Arrange, which switches
  // between them. An object placed without this helper has the same placement in both
  // orientations.
  auto arrange = [&](SceneObject* o, const Place& portrait, const Place& landscape) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    kit::Apply(rt, portrait);
    controller->arrangement.push_back({rt, portrait, landscape});
  };
  const Place leftTop{{0, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 0}};
  // Covers the left half of the screen. The width is relative to that half, so -2 * margin leaves
  // the margin on both sides; left(30, 130, 40) starts 30 below the top, is 130 high and keeps 40
  // clear at either side.
  auto left = [&](float top, float height, float margin) {
    Place p = leftTop;
    p.size = {-2 * margin, height};
    p.position = {0, -top};
    return p;
  };
  // The same band moved to the right half by changing its anchors.
  auto right = [&](float top, float height, float margin) {
    Place p = left(top, height, margin);
    p.anchorMin.x = 0.5f;
    p.anchorMax.x = 1;
    return p;
  };

  // Title.
  engine::Text* title = kit::Label(s, "Title", root, kit::TopBand(40, 150, 60), "Knotwork", 112);
  arrange(title->Object(), kit::TopBand(40, 150, 60), left(30, 130, 40));

  // Continue.
  m.continueButton = kit::TextButton(s, "Continue", root, kit::TopBand(220, 170, 60), "Continue", 68, kit::kAccent,
                                     kit::kInk, "play");
  arrange(m.continueButton->Object(), kit::TopBand(220, 170, 60), left(180, 160, 40));
  if (SceneObject* caption = m.continueButton->Object()->FindChild("Caption")) {
    auto* rt = caption->GetComponent<engine::RectTransform>();
    rt->anchorMax.x = 0.62f;  // leaves room for the level it opens
  }
  m.continueDetail = kit::Label(s, "Detail", m.continueButton->Object(), {{0.6f, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 0}, {-20, 0}},
                                "", 46, engine::Color{0.08f, 0.09f, 0.12f, 0.75f}, engine::TextAlignment::MiddleRight);
  m.continueButton->onPress.Add([controller] { controller->Continue(); });

  // The pack tiles, two rows of five, Endless last.
  SceneObject* tiles = s.CreateObject("Packs", root);
  kit::Placed(tiles, kit::TopBand(430, 2 * kTileRow, 40));
  arrange(tiles, kit::TopBand(430, 2 * kTileRow, 40), left(370, 2 * kTileRow, 30));
  const auto& packs = LevelCatalog::Shared().Packs();
  auto tile = [&](int index, const std::string& name, const std::string& caption, const std::string& icon) {
    // Tiles run left to right, then down: index 7 goes to column 2 of row 1.
    const Place p = kit::Cell(index % kColumns, index / kColumns, kColumns, kTileRow, {-16, 204});
    SceneObject* o = kit::Panel(s, name, tiles, p, kit::kButton);
    auto* b = o->AddComponent<engine::Button>();
    b->targetGraphic = o->GetComponent<engine::Image>();
    SceneObject* glyph = kit::Panel(s, "Icon", o, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {96, 96}, {0, -18}}, kit::kText,
                                    icon.c_str());
    glyph->GetComponent<engine::Image>()->raycastTarget = false;
    // ShowPackTiles finds these two labels by the names "Title" and "Progress", so renaming them
    // here would stop the highlight and the count from being updated.
    kit::Label(s, "Title", o, {{0, 0}, {1, 0}, {0.5f, 0}, {-8, 46}, {0, 48}}, caption, 34);
    kit::Label(s, "Progress", o, {{0, 0}, {1, 0}, {0.5f, 0}, {-8, 40}, {0, 10}}, "", 30, kit::kDim);
    return b;
  };
  // Two rows of five hold ten tiles and Endless needs one, so at most 9 packs get a tile.
  for (size_t i = 0; i < packs.size() && i < 2 * kColumns - 1; ++i) {
    engine::Button* b = tile(static_cast<int>(i), "Pack " + packs[i].name, packs[i].title, IconForShape(packs[i].shape));
    // Captured by value, so each tile keeps its own index after the loop has moved on.
    const int index = static_cast<int>(i);
    b->onPress.Add([controller, index] { controller->ChoosePack(index); });
    m.packButtons.push_back(b);
  }
  // Takes the place straight after the last pack: with 6 packs it is index 6, the second tile of
  // the lower row.
  m.endlessButton = tile(static_cast<int>(m.packButtons.size()), "Endless", "Endless", "restart");
  m.endlessButton->onPress.Add([controller] { controller->ShowEndless(); });

  // The chosen pack's name and progress.
  SceneObject* header = s.CreateObject("Header", root);
  kit::Placed(header, kit::TopBand(890, 90, 60));
  arrange(header, kit::TopBand(890, 90, 60), right(30, 90, 50));
  // Title and progress both stretch over the whole header and share it by aligning to opposite
  // sides.
  m.headerTitle = kit::Label(s, "Pack Title", header, kit::Stretch(), "", 60, kit::kText, engine::TextAlignment::MiddleLeft);
  m.headerProgress = kit::Label(s, "Pack Progress", header, kit::Stretch(), "", 52, kit::kDim, engine::TextAlignment::MiddleRight);

  // The level grid: a scroll view whose viewport starts at its top, the
  // content's rows below it (snapping keeps a row at the top).
  // (Upright, the bar of further ways to play lies under it.)
  const Place areaPortrait{{0, 0}, {1, 1}, {0.5f, 1}, {-80, -(990 + 250)}, {0, -990}};
  // The pivot is at the top, so the height is reduced by the space above and below together: here
  // 130 above and 30 below, upright 990 and 250.
  const Place areaLandscape{{0.5f, 0}, {1, 1}, {0.5f, 1}, {-80, -(130 + 30)}, {0, -130}};
  SceneObject* levels = s.CreateObject("Levels", root);
  kit::Placed(levels, areaPortrait);
  arrange(levels, areaPortrait, areaLandscape);
  SceneObject* viewport = s.CreateObject("Viewport", levels);
  kit::Placed(viewport, {{0, 0}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  auto* catcher = viewport->AddComponent<engine::Image>();  // drags on empty space scroll too
  catcher->color = engine::Color{1, 1, 1, 0};
  SceneObject* content = s.CreateObject("Content", viewport);
  // One row high for now; BuildGrid sets the real height for the chosen pack.
  m.levelsContent = kit::Placed(content, {{0, 1}, {1, 1}, {0.5f, 1}, {0, kRowHeight}, {0, 0}});
  m.levels = levels->AddComponent<engine::ScrollView>();
  m.levels->content = m.levelsContent;
  m.levels->viewport = viewport->GetComponent<engine::RectTransform>();
  m.levels->horizontal = false;
  m.levels->movementType = engine::ScrollMovement::Clamped;
  auto* snap = levels->AddComponent<ScrollRectFocusOnChild>();
  snap->timeToReachChild = 0.2f;
  snap->includeVelocity = true;

  // The endless choice, in the same place.
  m.endlessPanel = s.CreateObject("Endless Choice", root);
  // Shares the grid's area, so the two must not show together: ChoosePack and ShowEndless switch
  // one off and the other on.
  kit::Placed(m.endlessPanel, areaPortrait);
  arrange(m.endlessPanel, areaPortrait, areaLandscape);
  SceneObject* shapeRow = s.CreateObject("Shape", m.endlessPanel);
  kit::Placed(shapeRow, kit::TopBand(10, 250));
  SceneObject* bigIcon = kit::Panel(s, "Shape Icon", shapeRow, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {170, 170}, {0, 0}},
                                    kit::kText, "cube");
  bigIcon->GetComponent<engine::Image>()->raycastTarget = false;
  m.endlessShape = kit::Label(s, "Shape Name", shapeRow, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 70}, {0, 0}}, "", 54);
  m.shapePrevious = kit::IconButton(s, "Previous Shape", shapeRow, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {150, 150}, {20, 0}}, "back");
  m.shapeNext = kit::IconButton(s, "Next Shape", shapeRow, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {150, 150}, {-20, 0}}, "next");
  // Makes one row with a label, two arrow buttons and a value. The buttons come back through the
  // reference parameters, the value's text as the result.
  auto stepper = [&](const std::string& name, float top, engine::Button*& less, engine::Button*& more) {
    SceneObject* row = s.CreateObject(name, m.endlessPanel);
    kit::Placed(row, kit::TopBand(top, 150));
    kit::Label(s, "Label", row, {{0, 0}, {0.45f, 1}, {0.5f, 0.5f}, {-20, 0}, {10, 0}}, name, 54, kit::kText,
               engine::TextAlignment::MiddleLeft);
    less = kit::IconButton(s, "Fewer " + name, row, {{0.45f, 0.5f}, {0.45f, 0.5f}, {0, 0.5f}, {150, 150}, {0, 0}}, "back");
    more = kit::IconButton(s, "More " + name, row, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {150, 150}, {-20, 0}}, "next");
    // The insets fit exactly between the arrows: the text begins 150 after the 45% mark, where the
    // left button ends, and stops 170 before the right edge, where the other begins (150 wide plus
    // its offset of 20).
    return kit::Label(s, "Value", row, {{0.45f, 0}, {1, 1}, {0.5f, 0.5f}, {-320, 0}, {-10, 0}}, "", 64);
  };
  m.endlessSize = stepper("Size", 290, m.sizeLess, m.sizeMore);
  m.endlessColors = stepper("Colours", 460, m.colorsLess, m.colorsMore);
  // Starts 640 below the panel's top, clear of the colours row, which ends at 460 + 150 = 610.
  m.playButton = kit::TextButton(s, "Play", m.endlessPanel, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {560, 160}, {0, -640}}, "Play",
                                 68, kit::kAccent, kit::kInk, "play");
  m.shapePrevious->onPress.Add([controller] { controller->StepShape(-1); });
  m.shapeNext->onPress.Add([controller] { controller->StepShape(1); });
  m.sizeLess->onPress.Add([controller] { controller->StepSize(-1); });
  m.sizeMore->onPress.Add([controller] { controller->StepSize(1); });
  m.colorsLess->onPress.Add([controller] { controller->StepColors(-1); });
  m.colorsMore->onPress.Add([controller] { controller->StepColors(1); });
  m.playButton->onPress.Add([controller] { controller->PlayEndless(); });
  // Hidden until the controller starts and chooses a view.
  m.endlessPanel->SetActive(false);

  // Daily, code, time trial, statistics: their bar and pages.
  AddMenuExtras(s, root, controller);

  // A notice over the foot of the screen.
  SceneObject* notice = kit::Panel(s, "Notice", root, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {900, 120}, {0, 60}},
                                   engine::Color{0.16f, 0.18f, 0.24f, 0.96f});
  // The notice lies over other controls, and touches have to go through it to them.
  notice->GetComponent<engine::Image>()->raycastTarget = false;
  // Notify and HideMessageLater show and hide the parent of this text, so it has to stay a direct
  // child of the notice.
  m.message = kit::Label(s, "Message", notice, kit::Stretch(20), "", 46);
  notice->SetActive(false);

  // The options behind the gear in the top right corner, as in play: the
  // choices are stored here and the play scene applies them.
  // The menu's back key rests while the sheet is open (Escape closes the sheet).
  OptionsScreenLinks optionLinks;
  optionLinks.pauseWhileOpen.push_back(controller);
  // Looked up on the root, so this has to stay after AddMenuExtras.
  optionLinks.pauseWhileOpen.push_back(root->GetComponent<MenuExtrasController>());
  AddOptionsScreen(s, optionLinks);

  // The first start asks about play statistics here, the first screen.
  AddConsentPrompt(s);

  // Copied once all the parts are made. The level entries do not exist yet: BuildGrid adds them
  // later and renews the shared copy, but not the caller's *out.
  CurrentMainMenu() = m;
  if (out) *out = m;
}

}  // namespace knotwork::game
