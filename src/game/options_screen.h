#pragma once
// The options screen as an overlay any scene can add: a gear control in the
// top right corner opens a sheet over the lower part of the screen (the
// scene stays visible above it, so a new colour scheme or background shows
// on the puzzle at once) with
//
//   camera speed, puzzle size (up to the largest scale), line thickness,
//   surface transparency, "lines may be destroyed", the colour schemes and
//   backgrounds as tiles with a preview, sound and music, play statistics
//   on/off with the privacy page, and a close control (the back key closes
//   it as well).
//
// Sheet and gear sit on a canvas of their own above the scene's interface.
// While the sheet is open, the components listed in `pauseWhileOpen` (the
// puzzle's input, the camera, the game controller's back key) are disabled.
//
// Also here: the first-start question about play statistics, as an overlay
// of the same kind.
#include <vector>

namespace knotwork {

namespace engine {
class Button;
class Component;
class Scene;
class SceneObject;
class Slider;
class Text;
class Toggle;
}  // namespace engine

class AudioManager;
class BackgroundSystem;
class ColorSettingSystem;
class MeshTransparency;
class Options;

namespace game {

// What the sheet changes at once; any may be left empty (the main menu has
// no puzzle): the choice is stored all the same and applies in the play
// scene.
struct OptionsScreenLinks {
  ColorSettingSystem* colorSettings = nullptr;
  BackgroundSystem* backgrounds = nullptr;
  AudioManager* audio = nullptr;
  MeshTransparency* surface = nullptr;
  std::vector<engine::Component*> pauseWhileOpen;
  // Show the gear control (else open it with OptionsScreen::Open()).
  bool gear = true;
};

class OptionsScreenControl;

struct OptionsScreen {
  engine::SceneObject* root = nullptr;   // the overlay's canvas
  engine::SceneObject* sheet = nullptr;  // hidden until opened
  engine::Button* gear = nullptr;
  engine::Button* close = nullptr;
  Options* options = nullptr;
  engine::Slider* speed = nullptr;
  engine::Slider* scale = nullptr;
  engine::Slider* connectionSize = nullptr;
  engine::Slider* transparency = nullptr;
  engine::Toggle* destroyLines = nullptr;
  std::vector<engine::Toggle*> schemes;
  std::vector<engine::Toggle*> backgrounds;
  engine::Toggle* sound = nullptr;
  engine::Toggle* music = nullptr;
  engine::Toggle* statistics = nullptr;
  engine::Button* privacy = nullptr;
  OptionsScreenControl* control = nullptr;

  void Open() const;
  void Close() const;
  bool IsOpen() const;
};

// The designer's starting values of the sheet's controls (what a fresh
// install shows before anything is stored).
struct OptionsScreenValues {
  float speed = 0.4f;
  float scale = 1.0f;
  float connectionSize = 0.2f;
  float transparency = 0.12f;
};

OptionsScreen AddOptionsScreen(engine::Scene& scene, const OptionsScreenLinks& links,
                               const OptionsScreenValues& values = {});

// The first-start question: shown when the player has not answered yet,
// else nothing is added (null). Answering stores the choice, tells the
// analytics service and hides the card for good.
struct ConsentPrompt {
  engine::SceneObject* root = nullptr;
  engine::Button* allow = nullptr;
  engine::Button* refuse = nullptr;
  engine::Button* privacy = nullptr;
};
ConsentPrompt AddConsentPrompt(engine::Scene& scene);

}  // namespace game
}  // namespace knotwork
