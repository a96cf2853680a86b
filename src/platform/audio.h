#pragma once
// Sound through OpenAL (openal-soft on the desktop, emscripten's own in the
// browser). Every sound is synthesised at start: a short blip for each
// colouring and a quiet music loop. Where no device opens, everything here
// is a quiet no-op and the game runs silent.
#include <cstdint>
#include <memory>
#include <vector>

namespace knotwork::platform {

class Audio {
 public:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // False (and silent from then on) when no sound device can be opened.
  bool Open();
  bool Available() const;

  // A blip; `pitch` 1 is the base note, 2 an octave higher.
  void Blip(float pitch = 1.0f, float volume = 1.0f);
  void SetMusic(bool playing);
  bool MusicPlaying() const;
  void SetMusicVolume(float volume);
  void SetSoundVolume(float volume);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The synthesised sounds as mono 16-bit samples; public so tests can check
// that they are not silent and do not clip.
std::vector<int16_t> SynthesizeBlip(int sampleRate);
std::vector<int16_t> SynthesizeMusicLoop(int sampleRate);

}  // namespace knotwork::platform
