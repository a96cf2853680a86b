/*
 * Applies stored preferences to the sound sources, the object's scale and the surface's alpha, and
 * quits on Escape. Stored values are read once, on creation or start; later changes arrive through
 * the public methods, which act on the scene and save nothing. MeshTransparency also watches its
 * renderer each frame, because its alpha lives in material copies that another material change
 * replaces.
 */
#include "settings/audio_settings.h"

#include <map>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_object.h"
#include "settings/preference_keys.h"

namespace knotwork {

// A stored 1 or a missing key leaves a source as the scene set it up; any other number mutes it.
// Nothing is unmuted here.
void AudioManager::OnStart() {
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  if (prefs.HasKey(playerPrefsMusicKey)) {
    Log::Info("has");
    if (prefs.GetInt(playerPrefsMusicKey) != 1) MuteMusic();
  }
  if (prefs.HasKey(playerPrefsSoundKey) && prefs.GetInt(playerPrefsSoundKey) != 1) MuteSound();
}

void AudioManager::MuteSound() {
  if (soundAudioSource) soundAudioSource->mute = true;
}
void AudioManager::UnMuteSound() {
  if (soundAudioSource) soundAudioSource->mute = false;
}
// Flips the source's own flag, not the preference, so the next start goes by whatever is stored
// then.
void AudioManager::ReverseSoundMuted() {
  if (soundAudioSource) soundAudioSource->mute = !soundAudioSource->mute;
}
void AudioManager::MuteMusic() {
  if (musicAudioSource) musicAudioSource->mute = true;
}
void AudioManager::UnMuteMusic() {
  if (musicAudioSource) musicAudioSource->mute = false;
}
void AudioManager::ReverseMusicMuted() {
  if (musicAudioSource) musicAudioSource->mute = !musicAudioSource->mute;
}

// Passes both pointers through the clone map, so that a cloned manager can mute its own copy's
// sources rather than the original's.
void AudioManager::AfterClone(const engine::CloneMap& map) {
  map.Remap(musicAudioSource);
  map.Remap(soundAudioSource);
}

void ScaleAdjuster::OnCreation() {
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  // The X key alone decides whether a stored scale is used. The axes are then clamped one by one
  // and may differ, unlike in UpdateScale.
  if (!prefs.HasKey(prefs::kScaleX)) {
    GetTransform().SetLocalScale(Vector3(1, 1, 1));
    return;
  }
  GetTransform().SetLocalScale(Vector3(prefs::Clamped(prefs.GetFloat(prefs::kScaleX), prefs::kScaleRange, 1.0f),
                                       prefs::Clamped(prefs.GetFloat(prefs::kScaleY), prefs::kScaleRange, 1.0f),
                                       prefs::Clamped(prefs.GetFloat(prefs::kScaleZ), prefs::kScaleRange, 1.0f)));
}

void ScaleAdjuster::UpdateScale(float scale) { GetTransform().SetLocalScale(Vector3(scale, scale, scale)); }

void MeshTransparency::OnStart() {
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  if (prefs.HasKey(prefs::kMeshTransparency)) {
    UpdateTransparency(prefs::Clamped(prefs.GetFloat(prefs::kMeshTransparency), prefs::kMeshTransparencyRange,
                                      prefs::Clamped(defaultTransparency, prefs::kMeshTransparencyRange, 0.3f)));
  } else {
    // Storing the default makes later starts take the branch above, even if defaultTransparency
    // has changed since.
    prefs.SetFloat(prefs::kMeshTransparency, defaultTransparency);
    UpdateTransparency(defaultTransparency);
  }
}

void MeshTransparency::UpdateTransparency(float value) {
  // Recorded before the null check: a renderer assigned later differs from the empty copies_, and
  // EachFrame then applies this value to it.
  value_ = value;
  applied_ = true;
  if (!renderer) return;
  // One copy per distinct material, so slots that shared a material still
  // share its copy (the renderer blends repeated slots as one).
  std::map<const engine::Material*, engine::MaterialRef> made;
  std::vector<engine::MaterialRef> slots = renderer->materials;
  for (engine::MaterialRef& m : slots) {
    if (!m) continue;
    // A material met for the first time gets an empty entry, filled below; slots A, A, B become
    // A', A', B'. The raw pointer keys stay valid because renderer->materials holds the originals
    // until SetMaterials.
    engine::MaterialRef& copy = made[m.get()];
    if (!copy) copy = std::make_shared<engine::Material>(*m);
    copy->color.a = value;
    m = copy;
  }
  // Must come before the move, which empties slots. copies_ then matches the renderer's list, so
  // EachFrame stays idle until a material is swapped.
  renderer->SetMaterials(slots);
  copies_ = std::move(slots);
}

void MeshTransparency::EachFrame() {
  // A colour scheme switch gives the surface the scheme's own materials.
  if (applied_ && renderer && renderer->materials != copies_) UpdateTransparency(value_);
}

void MeshTransparency::AfterClone(const engine::CloneMap& map) { map.Remap(renderer); }

void CloseOnBackButton::EachFrame() {
  if (Input().KeyWentDown(engine::Key::Escape)) GetEngine().Quit();
}

}  // namespace knotwork
