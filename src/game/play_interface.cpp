#include "game/play_interface.h"

#include <string>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "game/daily_puzzle.h"
#include "game/play_record.h"
#include "game/play_scene.h"
#include "game/time_trial.h"
#include "game/widget_kit.h"
#include "play/game_controller.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/number_colorized_text.h"
#include "play/static_level_dat.h"
#include "play/stroke_history.h"
#include "play/win_screen.h"
#include "play/static_level_dat_knot_listfactory.h"
#include "progress/fill_stars_level_finsihed.h"
#include "progress/level_name_text.h"
#include "progress/hint_connector.h"
#include "progress/hint_system.h"
#include "progress/xp_level_text.h"
#include "progress/xp_progress_bar.h"
#include "progress/xp_save_system.h"
#include "services/ads_initializer.h"
#include "services/hint_button.h"
#include "services/hints_analytics.h"
#include "services/initialize_analytics.h"
#include "services/rewarded_ads_button.h"
#include "ui/dim_with_control.h"
#include "ui/hints_text.h"
#include "ui/progress_bar.h"
#include "ui/rect_random_spawner.h"
#include "ui/scale_over_time.h"
#include "ui/time_since_level_load_text.h"

namespace knotwork::game {

namespace {

using engine::Color;
using engine::RectTransform;
using engine::SceneObject;

// Translucent enough that the blurred puzzle shows through the win card.
constexpr Color kCard{0.11f, 0.125f, 0.17f, 0.8f};
constexpr Color kButton{0.20f, 0.23f, 0.31f, 1};
constexpr Color kAccent{0.98f, 0.76f, 0.22f, 1};  // stars, the next-level control
constexpr Color kTextColor{0.92f, 0.93f, 0.96f, 1};
constexpr Color kDim{0.92f, 0.93f, 0.96f, 0.55f};
constexpr Color kStarOff{0.32f, 0.35f, 0.43f, 1};
constexpr Color kTrack{0.05f, 0.06f, 0.08f, 0.9f};
constexpr Color kXpFill{0.36f, 0.78f, 0.98f, 1};
// The experience read-out's row, bottom left: room for "Level 100" and its
// caption, short of the hint button on the narrowest canvas.
constexpr float kXpWidth = 520;

// Hides its object once the player starts a stroke: a notice has been seen
// by then.
class HideOnFirstStroke : public engine::ComponentOf<HideOnFirstStroke> {
 public:
  InputController2* input = nullptr;

 protected:
  void EachFrame() override {
    if (input && input->Selected()) Object()->SetActive(false);
  }
  void AfterClone(const engine::CloneMap& map) override { map.Remap(input); }
};

// Shows the code of the puzzle on the board: "Try another" after a failed
// puzzle gives the same choice a new seed, and with it a new code.
class PuzzleCodeText : public engine::ComponentOf<PuzzleCodeText> {
 public:
  engine::Text* text = nullptr;
  std::string prefix = "Puzzle ";

 protected:
  void EachFrame() override {
    if (text && StaticLevelDat::level != shown_) {
      shown_ = StaticLevelDat::level;
      text->text = prefix + shown_;
    }
  }
  void AfterClone(const engine::CloneMap& map) override { map.Remap(text); }

 private:
  std::string shown_;
};

using kit::Label;
using kit::Panel;
using kit::Place;
using kit::Placed;
using kit::Stretch;

// A rounded button with an icon, and a caption beside it when given.
engine::Button* IconButton(engine::Scene& s, const char* name, SceneObject* parent, const Place& p, const char* icon,
                           Color color = kButton, const char* caption = nullptr) {
  SceneObject* o = Panel(s, name, parent, p, color);
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = o->GetComponent<engine::Image>();
  const float side = std::min(p.size.x, p.size.y) * 0.6f;
  Place iconPlace{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {side, side}, {0, 0}};
  if (caption) iconPlace = {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {side, side}, {p.size.y * 0.25f, 0}};
  SceneObject* glyph = s.CreateObject("Icon", o);
  Placed(glyph, iconPlace);
  auto* image = glyph->AddComponent<engine::Image>();
  image->sprite = icon;
  image->color = caption ? engine::Color{0.08f, 0.09f, 0.12f, 1} : kTextColor;
  image->raycastTarget = false;
  if (caption)
    Label(s, "Caption", o, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-(side + p.size.y * 0.25f), 0}, {(side + p.size.y * 0.25f) * 0.5f, 0}},
          caption, 60, engine::Color{0.08f, 0.09f, 0.12f, 1});
  return button;
}

// A bar: a dark track and a filled image on it.
ProgressBar* Bar(engine::Scene& s, const char* name, SceneObject* parent, const Place& p, Color trackColor = kTrack) {
  SceneObject* track = Panel(s, name, parent, p, trackColor);
  track->GetComponent<engine::Image>()->raycastTarget = false;
  SceneObject* fillObject = s.CreateObject("Fill", track);
  Placed(fillObject, Stretch());
  auto* fill = fillObject->AddComponent<engine::Image>();
  fill->sprite = "panel";
  fill->color = kXpFill;
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->raycastTarget = false;
  fill->SetFillAmount(0);
  auto* bar = track->AddComponent<ProgressBar>();
  bar->image = fill;
  return bar;
}

// An area where "+1 hint" notices pop up (at a random spot, tilted by up
// to `tilt` degrees either way), stay a moment and shrink away.
RectRandomSpawner* HintNotices(engine::Scene& s, const char* areaName, const char* noticeName, SceneObject* parent,
                               const Place& area, float tilt) {
  SceneObject* noticeArea = s.CreateObject(areaName, parent);
  Placed(noticeArea, area);
  SceneObject* notice = s.CreateTemplate(noticeName);
  Placed(notice, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 90}, {0, 0}});
  auto* noticeText = notice->AddComponent<engine::Text>();
  noticeText->text = "+1 hint";
  noticeText->fontSize = 56;
  noticeText->color = kAccent;
  auto* drift = notice->AddComponent<ScaleOverTime>();
  drift->times = {0.15f, 0.15f, 1.2f, 0.3f};
  drift->scales = {Vector3(1.4f, 1.4f, 1), Vector3(1), Vector3(1), Vector3(0, 0, 1)};
  auto* spawner = noticeArea->AddComponent<RectRandomSpawner>();
  spawner->prefab = notice;
  spawner->minRotation = -tilt;
  spawner->maxRotation = tilt;
  return spawner;
}

// The interface of the puzzle while it is played.
void AddGameInterface(engine::Scene& s, SceneObject* canvas, PlayScene& ps, PlayInterface& pi,
                      XPSaveSystem* xp) {
  pi.gameInterface = s.CreateObject("Game Interface", canvas);
  Placed(pi.gameInterface, Stretch());

  pi.backButton = IconButton(s, "Back", pi.gameInterface, {{0, 1}, {0, 1}, {0, 1}, {150, 150}, {36, -36}}, "back");

  // A stored level says which one it is ("Level 7") under the colours
  // read-out, where a generated puzzle shows its code: the top corners
  // hold the back and options controls.
  if (dynamic_cast<StaticLevelDatKnotListfactory*>(ps.knotListFactory)) {
    pi.levelName = Label(s, "Level Name", pi.gameInterface, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 70}, {0, -196}}, "", 44, kDim);
    pi.levelName->Object()->AddComponent<LevelNameText>()->text = pi.levelName;
  }

  // Experience, bottom left: "Level 3" over a thin bar, captioned: the
  // player's level, not the puzzle's.
  pi.levelLabel = Label(s, "Level", pi.gameInterface, {{0, 0}, {0, 0}, {0, 0}, {kXpWidth, 70}, {48, 116}}, "Level 0", 48,
                        kTextColor, engine::TextAlignment::MiddleLeft);
  pi.levelLabel->Object()->AddComponent<XPLevelText>()->prefix = "Level ";
  pi.levelCaption = Label(s, "Experience Caption", pi.gameInterface, {{0, 0}, {0, 0}, {0, 0}, {kXpWidth, 70}, {48, 116}},
                          "Experience", 40, kDim, engine::TextAlignment::MiddleRight);
  // Over the dark background the track is lighter than on the win card.
  pi.levelBar = Bar(s, "Experience", pi.gameInterface, {{0, 0}, {0, 0}, {0, 0}, {kXpWidth, 28}, {48, 72}}, kButton);
  pi.levelBar->Object()->AddComponent<XpProgressBar>()->xpsaveSystem = xp;

  // Undo and restart over the experience read-out, where the thumb is: on a
  // narrow canvas there is no room between the bar and the hint button.
  pi.undoButton = IconButton(s, "Undo", pi.gameInterface, {{0, 0}, {0, 0}, {0, 0}, {150, 150}, {48, 222}}, "undo");
  pi.restartButton =
      IconButton(s, "Restart", pi.gameInterface, {{0, 0}, {0, 0}, {0, 0}, {150, 150}, {222, 222}}, "restart");
  for (engine::Button* b : {pi.undoButton, pi.restartButton}) {
    auto* dim = b->Object()->AddComponent<DimWithControl>();
    dim->control = b;
    dim->graphics = {b->Object()->FindChild("Icon")->GetComponent<engine::Image>()};
  }

  // The puzzle's code under the colours read-out, for passing on.
  if (!ps.code.empty())
    pi.codeLabel = Label(s, "Code", pi.gameInterface, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 70}, {0, -196}}, "Puzzle " + ps.code,
                         40, kDim);
  // A notice (a code that opened nothing) stays until the player starts.
  if (!ps.notice.empty()) {
    SceneObject* box = Panel(s, "Notice", pi.gameInterface, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {960, 220}, {0, -290}}, kCard);
    box->GetComponent<engine::Image>()->raycastTarget = false;
    pi.notice = Label(s, "Text", box, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-60, -30}, {0, 0}}, ps.notice, 42);
  }

  // The hint button, bottom right, with the hints left on it.
  pi.hintButton = IconButton(s, "Hint", pi.gameInterface, {{1, 0}, {1, 0}, {1, 0}, {190, 190}, {-48, 60}}, "hint");
  SceneObject* badge = Panel(s, "Hints Left", pi.hintButton->Object(), {{1, 1}, {1, 1}, {0.5f, 0.5f}, {84, 84}, {-14, -14}},
                             kAccent, "circle");
  badge->GetComponent<engine::Image>()->raycastTarget = false;
  pi.hintsLeft = Label(s, "Count", badge, Stretch(), "0", 46, engine::Color{0.08f, 0.09f, 0.12f, 1});
  auto* count = pi.hintsLeft->Object()->AddComponent<HintsText>();
  count->hintSystem = pi.hintSystem;
  pi.hintsAnalytics = pi.hintButton->Object()->AddComponent<HintsAnalytics>();

  // In the hint button's place once the hints have run out: a short break
  // for one more hint. Dimmed until an ad is ready.
  pi.adButton = IconButton(s, "Watch For Hint", pi.gameInterface, {{1, 0}, {1, 0}, {1, 0}, {190, 190}, {-48, 60}},
                           "play");
  SceneObject* reward = Panel(s, "Reward", pi.adButton->Object(), {{1, 1}, {1, 1}, {0.5f, 0.5f}, {84, 84}, {-14, -14}},
                              kAccent, "circle");
  reward->GetComponent<engine::Image>()->raycastTarget = false;
  engine::Text* plusOne = Label(s, "Hint", reward, Stretch(), "+1", 42, engine::Color{0.08f, 0.09f, 0.12f, 1});
  auto* dim = pi.adButton->Object()->AddComponent<DimWithControl>();
  dim->control = pi.adButton;
  dim->graphics = {pi.adButton->Object()->FindChild("Icon")->GetComponent<engine::Image>(),
                   reward->GetComponent<engine::Image>(), plusOne};
  pi.adButton->Object()->SetActive(false);

  // "+1 hint" floats up over the button when a break has earned it.
  pi.gameHintNotices = HintNotices(s, "Earned Hints", "Earned Hint Notice", pi.gameInterface,
                                   {{1, 0}, {1, 0}, {1, 0}, {380, 160}, {-24, 270}}, 8);
}

// The win screen, shown over the blurred puzzle.
void AddWinScreen(engine::Scene& s, SceneObject* canvas, PlayScene& ps, PlayInterface& pi) {
  pi.winScreen = s.CreateObject("Win Screen", canvas);
  Placed(pi.winScreen, Stretch());
  pi.winScreen->SetActive(false);

  SceneObject* backdrop = s.CreateObject("Blur", pi.winScreen);
  Placed(backdrop, Stretch());
  auto* blur = backdrop->AddComponent<engine::RawImage>();
  blur->texture = "blur";
  blur->color = engine::Color{0.55f, 0.58f, 0.66f, 0.9f};  // the tint; alpha is the blur's strength

  SceneObject* card = Panel(s, "Card", pi.winScreen, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {920, 1240}, {0, 40}}, kCard);
  Label(s, "Title", card, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 140}, {0, -50}}, "Solved!", 104);

  // Three stars; lighting one pops it and turns it gold.
  for (int i = 0; i < 3; ++i) {
    const float x = (static_cast<float>(i) - 1) * 250;
    const float y = i == 1 ? -250.0f : -280.0f;  // the middle one a little higher
    SceneObject* star = Panel(s, ("Star " + std::to_string(i + 1)).c_str(), card,
                              {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {210, 210}, {x, y}}, kStarOff, "star");
    star->GetComponent<engine::Image>()->raycastTarget = false;
    auto* pop = star->AddComponent<ScaleOverTime>();
    pop->times = {0.12f, 0.18f};
    pop->scales = {Vector3(1.35f, 1.35f, 1), Vector3(1, 1, 1)};
    pi.star[i] = star;
  }
  SceneObject* rating = s.CreateObject("Rating", pi.winScreen);
  pi.stars = rating->AddComponent<FillStarsLevelFinsihed>();
  pi.stars->inputController = ps.input;
  pi.stars->star1 = pi.star[0];
  pi.stars->star2 = pi.star[1];
  pi.stars->star3 = pi.star[2];
  pi.stars->starEnabledMaterial = std::make_shared<engine::Material>("star lit", kAccent);

  // The colourings read-out of the play scene moves onto the card.
  if (ps.coloringsObject) {
    ps.coloringsObject->SetParent(card, false);
    auto* rt = ps.coloringsObject->GetComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {-40, 80};
    rt->SetAnchoredPosition({20, -430});
    ps.coloringsObject->SetActive(true);
    if (ps.colorings) ps.colorings->prefix = "Colourings: ";
    if (auto* t = ps.coloringsObject->GetComponent<engine::Text>()) t->color = kDim;
  }

  // Beside it, how long the puzzle took.
  engine::Text* time = pi.winTime = Label(s, "Time", card, {{0.5f, 1}, {1, 1}, {0.5f, 1}, {-40, 80}, {-20, -430}}, "", 48, kDim);
  time->Object()->AddComponent<TimeSinceLevelLoadText>()->prefix = "Time: ";

  // Experience: "Level 3" and the bar that runs up once per level gained.
  pi.winLevelLabel = Label(s, "Level", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {760, 80}, {0, -560}}, "Level 0", 60);
  pi.winBar = Bar(s, "Experience", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {760, 44}, {0, -660}});

  // Floating "+1 hint" notices over the upper part of the card: each pops
  // up, stays a moment and shrinks away.
  pi.hintNotices =
      HintNotices(s, "Hint Notices", "Hint Notice", card, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {640, 260}, {0, -730}}, 12);

  // The code and the control that shares its link, over the other controls.
  if (!ps.code.empty()) {
    pi.winCode = Label(s, "Code", card, {{0, 0}, {1, 0}, {0, 0}, {-300, 130}, {40, 270}}, "Puzzle " + ps.code, 48, kTextColor,
                       engine::TextAlignment::MiddleLeft);
    pi.shareButton = IconButton(s, "Share", card, {{1, 0}, {1, 0}, {1, 0}, {240, 130}, {-40, 270}}, "share", kButton);
  }

  // Controls: the next level, and the menu.
  pi.nextButton = IconButton(s, "Next Level", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {560, 170}, {70, 70}}, "next",
                             kAccent, "Next");
  pi.menuButton = IconButton(s, "Menu", card, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {170, 170}, {-320, 70}}, "menu");

  pi.win = pi.winScreen->AddComponent<WinScreen>();
  pi.win->volume = pi.volume;
  pi.win->gameUi = {pi.gameInterface};
  pi.win->sceneAfterLastLevel = kMainMenuBuildIndex;
}

// Spends a hint and draws it, when there is a line left to draw and a hint
// to spend; then reports it.
void WireHintButton(PlayInterface& pi) {
  HintSystem* hints = pi.hintSystem;
  HintConnector* connector = pi.hintConnector;
  HintsAnalytics* analytics = pi.hintsAnalytics;
  pi.hintButton->onPress.Add([hints, connector, analytics] {
    if (!connector->HasHintLeft() || hints->Hints() <= 0) return;
    // The line first: a hint is spent only once its line is drawn (a
    // failure while drawing leaves the player's hints as they were).
    connector->Hint();
    if (!hints->SubtractHintWhenPossible()) return;
    RecordHintUsed();
    analytics->SendHintUsedEvent();
  });
}

// The ad button drives the break; a view to the end earns hints, brings
// the hint button back and says so. The switch between the two buttons
// looks again after every press of either.
void WireAdButton(engine::Scene& s, PlayInterface& pi, const PlayInterfaceSettings& settings) {
  pi.rewardedAds->_showAdButton = pi.adButton;
  pi.hintButtonSwitch = s.CreateObject("Hint Or Ad")->AddComponent<HintButton>();
  pi.hintButtonSwitch->hintButton = pi.hintButton;
  pi.hintButtonSwitch->AdButton = pi.adButton;
  HintSystem* hints = pi.hintSystem;
  HintButton* buttons = pi.hintButtonSwitch;
  RectRandomSpawner* notices = pi.gameHintNotices;
  const int earned = settings.hintsPerAd;
  pi.rewardedAds->onAdCompleted.Add([hints, buttons, notices, earned] {
    hints->AddHints(earned);
    buttons->UpdateButton();
    for (int i = 0; i < earned; ++i) notices->Spawn();
  });
}

}  // namespace

std::string PuzzleLinkQuery(const std::string& code) { return "p=" + code; }

PlayInterface& CurrentPlayInterface() {
  static PlayInterface pi;
  return pi;
}

void AddPlayInterface(engine::Scene& s, PlayScene& ps, const PlayInterfaceSettings& settings) {
  PlayInterface pi;

  // Run-wide services, made by the first scene that needs them.
  if (!s.FindObjectOfType<InitializeAnalytics>()) s.CreateObject("Analytics")->AddComponent<InitializeAnalytics>();
  XPSaveSystem* xp = s.FindObjectOfType<XPSaveSystem>();
  if (!xp) {
    xp = s.CreateObject("Experience")->AddComponent<XPSaveSystem>();
    xp->path = settings.xpFile;
  }

  // The advertising service starts before the ad button asks it for an ad.
  SceneObject* ads = s.CreateObject("Ads");
  pi.adsInitializer = ads->AddComponent<AdsInitializer>();
  pi.adsInitializer->_androidGameId = settings.adsAndroidGameId;
  pi.adsInitializer->_iOSGameId = settings.adsIOSGameId;
  pi.adsInitializer->_testMode = settings.adsTestMode;
  pi.rewardedAds = ads->AddComponent<RewardedAdsButton>();

  SceneObject* logic = s.CreateObject("Progress");
  pi.hintSystem = logic->AddComponent<HintSystem>();
  pi.hintSystem->path = settings.hintsFile;
  pi.hintSystem->startHints = settings.startHints;
  pi.hintConnector = logic->AddComponent<HintConnector>();
  pi.hintConnector->instantiator = ps.instantiator;
  pi.hintConnector->ipc = ps.input;

  pi.history = logic->AddComponent<StrokeHistory>();
  pi.history->input = ps.input;
  pi.history->instantiator = ps.instantiator;

  SceneObject* post = s.CreateObject("Post Processing");
  pi.volume = post->AddComponent<engine::PostProcessVolume>();
  pi.volume->profile = std::make_shared<engine::PostProcessProfile>();
  pi.volume->profile->depthOfField = std::make_shared<engine::DepthOfField>();

  // Finished lines pulse: every knot carries the animation.
  if (ps.knotTemplate) {
    auto* pulse = ps.knotTemplate->AddComponent<ScaleOverTime>();
    pulse->times = {0.12f, 0.22f};
    pulse->scales = {Vector3(1.45f), Vector3(1.0f)};
  }

  SceneObject* canvas = ps.canvas ? ps.canvas->Object() : nullptr;
  if (!canvas) {
    canvas = s.CreateObject("Interface");
    canvas->AddComponent<engine::Canvas>();
  }
  AddGameInterface(s, canvas, ps, pi, xp);
  AddWinScreen(s, canvas, ps, pi);
  WireHintButton(pi);
  WireAdButton(s, pi, settings);

  SceneObject* controllerObject = s.CreateObject("Game Controller");
  GameController* gc = pi.gameController = controllerObject->AddComponent<GameController>();
  gc->mainSceneIndex = kMainMenuBuildIndex;
  gc->onWon = pi.winScreen;
  gc->mesh = ps.surface;
  gc->disableOnWin = {pi.gameInterface};
  if (ps.colorsConnectedLabel) gc->disableOnWin.push_back(ps.colorsConnectedLabel->Object());
  gc->xpPerKnot = settings.xpPerKnot;
  gc->progressBar = pi.winBar;
  gc->text = pi.winLevelLabel;
  gc->xpIfLevelWasUnlocked = settings.xpIfLevelWasUnlocked;
  gc->xpBarSpeed = settings.xpBarSpeed;
  gc->hintTextSpawner = pi.hintNotices;
  gc->hintsPerLevel = settings.hintsPerLevel;
  gc->hintSystem = pi.hintSystem;
  gc->SpawnHintsTexts = true;
  gc->volume = pi.volume;

  // Until the game has a main menu scene there is nowhere to go back to:
  // no control offers it (the back key still asks, and the engine says why
  // it cannot).
  if (!s.GetEngine().Scenes().Has(kMainMenuBuildIndex)) {
    pi.backButton->Object()->SetActive(false);
    pi.menuButton->Object()->SetActive(false);
    pi.nextButton->GetComponent<RectTransform>()->SetAnchoredPosition({0, 70});
  }
  StrokeHistory* history = pi.history;
  engine::Button* undo = pi.undoButton;
  engine::Button* restart = pi.restartButton;
  undo->onPress.Add([history] { history->Undo(); });
  restart->onPress.Add([history] { history->Restart(); });
  auto refresh = [history, undo, restart] {
    undo->interactable = history->CanUndo();
    restart->interactable = history->CanRestart();
  };
  refresh();
  history->onChanged.Add(refresh);
  pi.backButton->onPress.Add([gc] { gc->Leave(); });
  pi.menuButton->onPress.Add([gc] { gc->Leave(); });
  PuzzleCodeText* shownCode = nullptr;
  if (pi.codeLabel) {
    shownCode = pi.codeLabel->Object()->AddComponent<PuzzleCodeText>();
    shownCode->text = pi.codeLabel;
  }
  if (pi.shareButton) {
    engine::Engine* eng = &s.GetEngine();
    // The puzzle's name is its code, and it is the one on the board now.
    pi.shareButton->onPress.Add([eng] {
      const std::string code = StaticLevelDat::level;
      eng->Share(PuzzleLinkQuery(code), "Knotwork puzzle " + code);
    });
  }
  if (pi.notice) pi.notice->Object()->Parent()->AddComponent<HideOnFirstStroke>()->input = ps.input;
  // Today's daily puzzle says so, and its win counts toward the streak
  // (the day it was opened on, should the clock pass midnight meanwhile).
  const std::int64_t today = TodayUtc();
  if (!ps.code.empty() && ps.code == DailyCode(today)) {
    if (shownCode) shownCode->prefix = "Daily puzzle " + DateText(today) + "  ";
    engine::Text* winCode = pi.winCode;
    const std::string code = ps.code;
    gc->onWin.Add([today, winCode, code] {
      if (StaticLevelDat::level != code) return;  // another puzzle took its place
      DailyRecord record = DailyRecord::Load();
      if (record.Solve(today)) {
        try {
          record.Save();
        } catch (const std::exception& e) {
          Log::Error(std::string("The daily streak could not be saved: ") + e.what());
        }
      }
      const int streak = record.Streak(today);
      if (winCode)
        winCode->text = "Daily puzzle: " + std::to_string(streak) + (streak == 1 ? " day" : " days") + " in a row\nPuzzle " + code;
    });
  }
  WinScreen* win = pi.win;
  pi.nextButton->onPress.Add([win] { win->StartNextLevel(); });

  AddTimeTrial(s, ps, pi);
  AddPlayRecording(s, ps, pi);
  CurrentPlayInterface() = pi;
}

}  // namespace knotwork::game
