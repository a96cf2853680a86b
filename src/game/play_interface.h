#pragma once
// What the play scene shows around the puzzle and after it is solved, laid
// out for an upright phone on the play scene's canvas (1080 x 1920 canvas
// units; touch targets of 150 units and more, about 55 CSS pixels on a
// phone):
//
//   in game   back (top left; the options gear takes the top right), a
//             stored level's name under the colours read-out, experience
//             level, its caption and bar (bottom left), undo
//             and restart over them, the
//             hint button with the hints left (bottom right), and in its
//             place, once the hints have run out, the ad button that earns
//             one (a "+1 hint" notice floats up over it); the colours
//             read-out of the play scene stays at the top
//   win       the blurred scene behind a card: "Solved!", three stars that
//             light at 0.25, 0.75 and 1.25 s, the colourings, the
//             experience label and bar that runs up once per level gained,
//             floating "+1 hint" notices, the puzzle's code with a share
//             control (generated puzzles), the next-level control and a
//             menu button
//
// and the game's logic objects: the game controller (the win test), the
// hint store and hint line, the advertising start-up and the ad button's
// reward, the star rating, the experience store and the
// analytics start-up (the last two only when no earlier scene left one),
// the depth-of-field volume, and the pulse of finished lines on the knot
// template.
#include <string>

#include "game/build_indices.h"

namespace knotwork {

namespace engine {
class Button;
class Image;
class PostProcessVolume;
class Scene;
class SceneObject;
class Text;
}  // namespace engine

class AdsInitializer;
class FillStarsLevelFinsihed;
class GameController;
class HintButton;
class HintConnector;
class HintSystem;
class HintsAnalytics;
class ProgressBar;
class RectRandomSpawner;
class RewardedAdsButton;
class StrokeHistory;
class WinScreen;

namespace game {

struct PlayScene;

// The designer's values of the win and the hints.
struct PlayInterfaceSettings {
  int xpPerKnot = 25;
  float xpIfLevelWasUnlocked = 0.25f;
  float xpBarSpeed = 0.8f;  // bar lengths per second
  int hintsPerLevel = 1;
  int startHints = 3;
  const char* hintsFile = "hints.save";
  const char* xpFile = "xp.save";
  // The game's ids at the advertising service (the local service takes any
  // id that is not empty), and whether it runs in test mode.
  const char* adsAndroidGameId = "knotwork-android";
  const char* adsIOSGameId = "knotwork-ios";
  bool adsTestMode = true;
  // Hints a view of a rewarded ad to the end earns.
  int hintsPerAd = 1;
};

struct PlayInterface {
  GameController* gameController = nullptr;
  engine::SceneObject* gameInterface = nullptr;  // hidden on a win
  engine::SceneObject* winScreen = nullptr;      // shown on a win
  WinScreen* win = nullptr;
  engine::PostProcessVolume* volume = nullptr;
  HintSystem* hintSystem = nullptr;
  HintConnector* hintConnector = nullptr;
  HintsAnalytics* hintsAnalytics = nullptr;
  engine::Button* hintButton = nullptr;
  engine::Text* hintsLeft = nullptr;
  AdsInitializer* adsInitializer = nullptr;
  engine::Button* adButton = nullptr;      // in the hint button's place at 0 hints
  RewardedAdsButton* rewardedAds = nullptr;
  HintButton* hintButtonSwitch = nullptr;  // shows one of the two
  RectRandomSpawner* gameHintNotices = nullptr;  // "+1 hint" over the ad button
  engine::Button* backButton = nullptr;
  StrokeHistory* history = nullptr;        // undo and restart
  engine::Button* undoButton = nullptr;    // bottom left, dimmed with nothing to take back
  engine::Button* restartButton = nullptr; // beside it, dimmed with no line drawn
  engine::Text* levelLabel = nullptr;     // in game: "Level " and the experience level
  engine::Text* levelCaption = nullptr;   // in game: "Experience", beside it
  engine::Text* levelName = nullptr;      // in game, stored levels: "Level 7", under the colours read-out
  ProgressBar* levelBar = nullptr;        // in game
  engine::Text* winLevelLabel = nullptr;  // the game controller's "Level " label
  engine::Text* winTime = nullptr;        // how long the puzzle took
  ProgressBar* winBar = nullptr;          // the experience bar of the win
  RectRandomSpawner* hintNotices = nullptr;
  FillStarsLevelFinsihed* stars = nullptr;
  engine::SceneObject* star[3] = {nullptr, nullptr, nullptr};
  engine::Button* nextButton = nullptr;
  engine::Button* menuButton = nullptr;
  engine::Text* codeLabel = nullptr;     // in game: "Puzzle C4-5-K7Q2X" (generated puzzles)
  engine::Text* winCode = nullptr;       // the same on the win card
  engine::Button* shareButton = nullptr; // on the win card: the link to this puzzle
  engine::Text* notice = nullptr;        // the scene's notice until the first stroke
};

// The address query that opens a puzzle code ("p=C4-5-K7Q2X").
std::string PuzzleLinkQuery(const std::string& code);

// Adds the interface and the logic objects to a play scene that has been
// set up (its canvas, instantiator and input controller in place).
void AddPlayInterface(engine::Scene& scene, PlayScene& ps, const PlayInterfaceSettings& settings = {});

// The parts added last, for tests.
PlayInterface& CurrentPlayInterface();

}  // namespace game
}  // namespace knotwork
