#pragma once
// The options screen's logic: shows the stored settings in its sliders and
// toggles and writes every change back at once. The order in which it fills
// the controls on creation and on start decides which change handlers run
// while the screen fills (see Options.cpp); the colour scheme, background
// and muting also change at once through `css`, `backGroundSystem` and
// `am` when set, everything else when the play scene next loads.
#include <string>
#include <vector>

#include "engine/component.h"

namespace knotwork {

namespace engine {
class Slider;
class Toggle;
}  // namespace engine

class AudioManager;
class BackgroundSystem;
class ColorSettingSystem;

class Options : public engine::ComponentOf<Options> {
 public:
  engine::Slider* slider = nullptr;
  engine::Slider* scaleSlider = nullptr;
  engine::Slider* connectionSizeSlider = nullptr;
  engine::Slider* transparencySlider = nullptr;
  engine::Toggle* allowDestroingOFLinesToggle = nullptr;
  float maxScale = 0;
  std::vector<engine::Toggle*> colorToggles;
  std::vector<engine::Toggle*> backGroundToggles;
  engine::Toggle* soundToggle = nullptr;
  engine::Toggle* musicToggle = nullptr;
  std::string playerPrefsMusicKey;
  std::string playerPrefsSoundKey;
  AudioManager* am = nullptr;
  BackgroundSystem* backGroundSystem = nullptr;
  std::string backGroundPlayerPrefs;
  ColorSettingSystem* css = nullptr;

  void SpeedSliderchanged(float value);
  void ScaleSliderChanged(float value);
  void ConnectionSizeSliderChanged(float value);
  void ChangeTransparency(float value);
  void ToggleChanged(bool value);
  void ChangeMusicToggle(bool value);
  void ChangeSoundToggle(bool value);
  void ChangeColors(int newColor);
  void ChangeBackground(int id);

 protected:
  void OnCreation() override;
  void OnStart() override;
};

}  // namespace knotwork
