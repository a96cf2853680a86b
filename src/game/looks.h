#pragma once
// The looks a player can choose in the options, as a designer would set
// them up in the play scene: the colour schemes (each a colour table, a
// surface material and its light), the backgrounds (plain colours and a
// star field the game draws), and the components that apply the stored
// sound, scale and surface settings.
#include <vector>

#include "engine/color.h"

namespace knotwork {

namespace engine {
class Light;
class Scene;
class SceneObject;
}  // namespace engine

class AudioManager;
class BackgroundSystem;
class ColorController;
class ColorSetting;
class ColorSettingSystem;
class EndKnotMarks;
class MeshTransparency;
class ScaleAdjuster;

namespace game {

struct PlayScene;

// What the options screen shows of a scheme or a background.
struct ColorSchemeInfo {
  enum class Look { Lit, Flat, Glow };
  const char* name;
  engine::Color (*colorOf)(int);  // colour index -> colour
  bool numbered;                  // end knots carry numbers
  Look look;
};
struct BackgroundInfo {
  const char* name;
  engine::Color color;
  bool stars;
};

// In the order of their stored indices ("ColorSetting" and the background
// key).
const std::vector<ColorSchemeInfo>& ColorSchemes();
const std::vector<BackgroundInfo>& Backgrounds();

// The surface material's alpha before the player chooses one.
constexpr float kDefaultSurfaceTransparency = 0.12f;

struct Looks {
  ColorSettingSystem* colorSettings = nullptr;
  std::vector<ColorSetting*> schemes;
  std::vector<ColorController*> controllers;  // each scheme's colour table
  engine::Light* glowLight = nullptr;         // the emission scheme's own light
  EndKnotMarks* marks = nullptr;
  BackgroundSystem* backgrounds = nullptr;
  engine::SceneObject* stars = nullptr;
  AudioManager* audio = nullptr;
  ScaleAdjuster* surfaceScale = nullptr;
  MeshTransparency* surfaceTransparency = nullptr;
};

// Adds them to a play scene laid out up to its sound sources (`ps` gives
// the camera, light, surface, factories, instantiator and sources). The
// first scheme's colour table becomes ps.colors.
Looks AddLooks(engine::Scene& scene, PlayScene& ps);

}  // namespace game
}  // namespace knotwork
