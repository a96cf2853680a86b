/*
 * Fills the controls of the options screen from the preference store and writes changes back to
 * it. OnCreation fills the music and sound toggles and attaches the colour and background
 * handlers, so those handlers are already in place when OnStart switches on the stored choices.
 * For each control, setting the value before or after attaching the handler decides whether
 * filling it can also run the handler. Controls and target systems may be null and are then
 * skipped.
 */
#include "settings/options.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/widgets.h"
#include "settings/audio_settings.h"
#include "settings/background_setting.h"
#include "settings/color_setting.h"
#include "settings/preference_keys.h"

namespace knotwork {

namespace {
engine::PreferenceStore& Prefs(const engine::Component& c) { return c.GetEngine().Preferences(); }
}  // namespace

// The music and sound toggles get their stored state before their handlers are attached, so
// filling them does not reach `am`, whose muting would otherwise be reversed without any change by
// the player. A stored value other than 1 shows as off; without a key the toggle keeps the state
// it had.
void Options::OnCreation() {
  engine::PreferenceStore& prefs = Prefs(*this);
  if (musicToggle) {
    if (prefs.HasKey(playerPrefsMusicKey)) musicToggle->SetIsOn(prefs.GetInt(playerPrefsMusicKey) == 1);
    musicToggle->onValueChanged.Add([this](bool on) { ChangeMusicToggle(on); });
  }
  if (soundToggle) {
    if (prefs.HasKey(playerPrefsSoundKey)) soundToggle->SetIsOn(prefs.GetInt(playerPrefsSoundKey) == 1);
    soundToggle->onValueChanged.Add([this](bool on) { ChangeSoundToggle(on); });
  }
  for (size_t i = 0; i < colorToggles.size(); ++i)
    if (colorToggles[i])
      colorToggles[i]->onValueChanged.Add([this, i](bool on) {
        // A toggle going off is ignored: only the one switched on names the new choice.
        if (on) ChangeColors(static_cast<int>(i));
      });
  for (size_t i = 0; i < backGroundToggles.size(); ++i)
    if (backGroundToggles[i])
      backGroundToggles[i]->onValueChanged.Add([this, i](bool on) {
        if (on) ChangeBackground(static_cast<int>(i));
      });
}

void Options::OnStart() {
  engine::PreferenceStore& prefs = Prefs(*this);
  // Stored values pass through the sliders, which clamp them to their
  // ranges. A value that is not a number at all counts as absent, and goes:
  // every reader would take its default anyway.
  auto stored = [&](const char* key, float& out) {
    if (!prefs.HasKey(key)) return false;
    // `out` is overwritten even when the value turns out not to be a number and the result is
    // false, so a caller with a default must set it again.
    out = prefs.GetFloat(key);
    if (!std::isnan(out)) return true;
    prefs.DeleteKey(key);
    return false;
  };
  float v = 0;
  if (slider) {
    if (stored(prefs::kSpeed, v)) slider->SetValue(v);
    slider->onValueChanged.Add([this](float x) { SpeedSliderchanged(x); });
  }
  if (transparencySlider && stored(prefs::kMeshTransparency, v)) transparencySlider->SetValue(v);
  if (scaleSlider) {
    // The maximum comes first because SetValue clamps: a stored 1.8 would be cut to 1 if the
    // slider still ended there.
    scaleSlider->SetMaxValue(maxScale);
    if (stored(prefs::kScaleX, v)) scaleSlider->SetValue(v);
    scaleSlider->onValueChanged.Add([this](float x) { ScaleSliderChanged(x); });
  }
  if (allowDestroingOFLinesToggle) {
    if (prefs.HasKey(prefs::kAllowDestroyingOfLines)) {
      allowDestroingOFLinesToggle->SetIsOn(prefs.GetInt(prefs::kAllowDestroyingOfLines) == 1);
    } else {
      allowDestroingOFLinesToggle->SetIsOn(true);
      // Written directly, since the handler is attached only further down.
      prefs.SetInt(prefs::kAllowDestroyingOfLines, 1);
    }
  }
  if (connectionSizeSlider) {
    // Attached before the value is set, so filling this slider can also store the size, including
    // the default when none was stored.
    connectionSizeSlider->onValueChanged.Add([this](float x) { ConnectionSizeSliderChanged(x); });
    float size = prefs::kDefaultConnectionSize;
    if (!stored(prefs::kConnectionSize, size)) size = prefs::kDefaultConnectionSize;
    connectionSizeSlider->SetValue(size);
  }
  if (allowDestroingOFLinesToggle) allowDestroingOFLinesToggle->onValueChanged.Add([this](bool on) { ToggleChanged(on); });
  if (prefs.HasKey(prefs::kColorSetting)) {
    // With three toggles, a stored 3 or -1 selects nothing.
    const int i = prefs.GetInt(prefs::kColorSetting);
    if (i >= 0 && i < static_cast<int>(colorToggles.size()) && colorToggles[static_cast<size_t>(i)])
      colorToggles[static_cast<size_t>(i)]->SetIsOn(true);
  }
  if (prefs.HasKey(backGroundPlayerPrefs)) {
    const int i = prefs.GetInt(backGroundPlayerPrefs);
    if (i >= 0 && i < static_cast<int>(backGroundToggles.size()) && backGroundToggles[static_cast<size_t>(i)])
      backGroundToggles[static_cast<size_t>(i)]->SetIsOn(true);
  }
}

void Options::SpeedSliderchanged(float value) {
  Prefs(*this).SetFloat(prefs::kSpeed, value);
  Prefs(*this).Flush();
}

void Options::ScaleSliderChanged(float value) {
  engine::PreferenceStore& prefs = Prefs(*this);
  prefs.SetFloat(prefs::kScaleX, value);
  prefs.SetFloat(prefs::kScaleY, value);
  prefs.SetFloat(prefs::kScaleZ, value);
  prefs.Flush();
}

void Options::ConnectionSizeSliderChanged(float value) {
  Prefs(*this).SetFloat(prefs::kConnectionSize, value);
  Prefs(*this).Flush();
}

void Options::ChangeTransparency(float value) { Prefs(*this).SetFloat(prefs::kMeshTransparency, value); }

void Options::ToggleChanged(bool value) { Prefs(*this).SetInt(prefs::kAllowDestroyingOfLines, value ? 1 : 0); }

void Options::ChangeMusicToggle(bool value) {
  Prefs(*this).SetInt(playerPrefsMusicKey, value ? 1 : 0);
  // The call passes no value, so it must run once per real change to stay in step with the
  // preference.
  if (am) am->ReverseMusicMuted();
}

void Options::ChangeSoundToggle(bool value) {
  Prefs(*this).SetInt(playerPrefsSoundKey, value ? 1 : 0);
  if (am) am->ReverseSoundMuted();
}

void Options::ChangeColors(int newColor) {
  Prefs(*this).SetInt(prefs::kColorSetting, newColor);
  if (css) css->ChangeColorSetting(newColor);
  Prefs(*this).Flush();
}

void Options::ChangeBackground(int id) {
  Prefs(*this).SetInt(backGroundPlayerPrefs, id);
  if (backGroundSystem) backGroundSystem->UpdateSetting(id);
  Prefs(*this).Flush();
}

}  // namespace knotwork
