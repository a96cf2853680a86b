#pragma once
// Small components that apply the player's stored settings in a scene:
// muting of music and sounds, the puzzle's scale, the surface's
// transparency, and quitting on the back key.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/rendering.h"

namespace knotwork {

class AudioManager : public engine::ComponentOf<AudioManager> {
 public:
  std::string playerPrefsMusicKey;
  std::string playerPrefsSoundKey;
  engine::SoundSource* musicAudioSource = nullptr;
  engine::SoundSource* soundAudioSource = nullptr;

  void MuteSound();
  void UnMuteSound();
  void ReverseSoundMuted();
  void MuteMusic();
  void UnMuteMusic();
  void ReverseMusicMuted();

 protected:
  void OnStart() override;
  void AfterClone(const engine::CloneMap& map) override;
};

// Scales its object by the stored puzzle scale on creation.
class ScaleAdjuster : public engine::ComponentOf<ScaleAdjuster> {
 public:
  void UpdateScale(float scale);

 protected:
  void OnCreation() override;
};

// The surface mesh's alpha. It works on copies of the renderer's materials,
// so one puzzle's setting never changes a material other renderers (or the
// next scene) share; and when a colour scheme puts its own materials on the
// surface, the stored alpha is applied to them again.
class MeshTransparency : public engine::ComponentOf<MeshTransparency> {
 public:
  engine::MeshRenderer* renderer = nullptr;
  float defaultTransparency = 0.3f;

  void UpdateTransparency(float value);
  float Value() const { return value_; }

 protected:
  void OnStart() override;
  void EachFrame() override;
  void AfterClone(const engine::CloneMap& map) override;

 private:
  float value_ = 0;
  bool applied_ = false;
  std::vector<engine::MaterialRef> copies_;
};

// Quits the game when the back key goes down.
class CloseOnBackButton : public engine::ComponentOf<CloseOnBackButton> {
 protected:
  void EachFrame() override;
};

}  // namespace knotwork
