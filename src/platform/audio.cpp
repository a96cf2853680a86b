/*
 * Computes its samples in code, uploads them into two OpenAL buffers and plays them through six
 * blip sources and one looping music source. Open has to succeed before anything sounds; until
 * then the context stays null, and the calls that reach OpenAL check it first. Volumes and the
 * music flag live in Impl whether or not a device exists, so the setters work at any time.
 */
#include "platform/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// Browsers start audio suspended until the player touches the page; resume it
// from inside the first gestures' handlers.
EM_JS(void, knotwork_unlock_audio_on_gesture, (), {
  var resume = function() {
    try {
      if (typeof AL !== 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx &&
          AL.currentCtx.audioCtx.state !== 'running') AL.currentCtx.audioCtx.resume();
    } catch (e) {}
  };
  ['touchend', 'mousedown', 'keydown'].forEach(function(t) { document.addEventListener(t, resume, true); });
});
#endif

namespace knotwork::platform {

namespace {
constexpr float kTau = 6.2831853f;

// The clamp keeps a loud mix from overflowing the 16-bit range: 1.0 and anything above it become
// 32767, -1.0 and below -32767.
int16_t ToSample(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

std::vector<int16_t> SynthesizeBlip(int rate) {
  // A soft, round "pop": a sine gliding down a little, with a quiet octave,
  // a 4 ms attack and an exponential fade.
  const int n = rate * 14 / 100;
  // 0.14 s of sound, 6174 samples at 44100 Hz. The fade has fallen to about 2 % by then, so the
  // cut at the end is hardly heard.
  std::vector<int16_t> s(n);
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate;
    const float f = 880.0f * (1.0f + 0.25f * std::exp(-t * 60.0f));
    // The frequency glides from 1100 Hz towards 880 Hz, so the phase is summed sample by sample;
    // multiplying the current frequency by t would bend the pitch wrongly.
    phase += kTau * f / rate;
    const float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 28.0f);
    s[i] = ToSample((std::sin(phase) * 0.8f + std::sin(phase * 2.0f) * 0.15f) * env * 0.55f);
  }
  return s;
}

std::vector<int16_t> SynthesizeMusicLoop(int rate) {
  // Four bars of slow, calm chords (Am, F, C, G) under a gentle arpeggio,
  // 3 s a chord; the loop's ends meet at silence-free, matching phases
  // because every voice fades in and out inside its own bar.
  const float bar = 3.0f;
  const float chords[4][3] = {{220.0f, 261.63f, 329.63f},
                              {174.61f, 220.0f, 261.63f},
                              {261.63f, 329.63f, 392.0f},
                              {196.0f, 246.94f, 293.66f}};
  const int n = static_cast<int>(rate * bar * 4);
  // Pad and arpeggio are added up as floats and converted once at the end. Their peaks sum to at
  // most about 0.4, well clear of clipping.
  std::vector<float> mix(n, 0.0f);
  for (int c = 0; c < 4; ++c) {
    const int start = static_cast<int>(c * bar * rate);
    const int len = static_cast<int>(bar * rate);
    for (int i = 0; i < len; ++i) {
      // Time restarts with each bar. The pad's swell is zero at both ends of the bar, which hides
      // the jump in its phase when the chord changes.
      const float t = static_cast<float>(i) / rate;
      // Pad: slow swell and fade, with a slight detune for warmth.
      const float env = std::sin(3.14159265f * t / bar);
      float v = 0;
      for (float f : chords[c]) {
        v += std::sin(kTau * f * 0.5f * t) * 0.5f;
        v += std::sin(kTau * f * 0.5f * 1.003f * t) * 0.35f;
      }
      mix[start + i] += v * env * env * 0.11f;
      // Arpeggio: eight plucks a bar, an octave up.
      const float step = bar / 8;
      // Index of the current pluck, 0.375 s apiece. Plucks 0 to 2 climb the chord as written, 3 to
      // 5 repeat it an octave higher, 6 and 7 start low again. At t = 1.0, k is 2 and tp is 0.25,
      // so the chord's third note has been fading for a quarter second.
      const int k = static_cast<int>(t / step);
      const float tp = t - k * step;
      const float f = chords[c][k % 3] * ((k % 6) < 3 ? 1.0f : 2.0f);
      const float pe = std::min(1.0f, tp / 0.01f) * std::exp(-tp * 5.0f);
      mix[start + i] += std::sin(kTau * f * tp) * pe * 0.12f;
    }
  }
  std::vector<int16_t> s(n);
  for (int i = 0; i < n; ++i) s[i] = ToSample(mix[i]);
  return s;
}

struct Audio::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint blipBuffer = 0, musicBuffer = 0;
  ALuint music = 0;
  ALuint voices[6] = {0};
  int nextVoice = 0;
  float soundVolume = 1, musicVolume = 0.5f;
  bool musicOn = false;

  // Sources go before buffers because OpenAL refuses to delete a buffer still attached to a
  // source. The context is then released before it is destroyed, and the device closes last.
  ~Impl() {
    if (context) {
      alSourceStopv(6, voices);
      alDeleteSources(6, voices);
      if (music) {
        alSourceStop(music);
        alDeleteSources(1, &music);
      }
      alDeleteBuffers(1, &blipBuffer);
      alDeleteBuffers(1, &musicBuffer);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

Audio::Audio() : impl_(std::make_unique<Impl>()) {}
Audio::~Audio() = default;

bool Audio::Open() {
  Impl& I = *impl_;
  // A repeated call keeps the running set-up instead of creating a second one.
  if (I.context) return true;
  I.device = alcOpenDevice(nullptr);
  if (!I.device) {
    Log::Info("No sound device: playing silent");
    return false;
  }
  I.context = alcCreateContext(I.device, nullptr);
  if (!I.context || !alcMakeContextCurrent(I.context)) {
    Log::Info("No sound context: playing silent");
    if (I.context) alcDestroyContext(I.context);
    // Both handles return to null, so Available reports false, the destructor has nothing to
    // release and Open may be tried again.
    I.context = nullptr;
    alcCloseDevice(I.device);
    I.device = nullptr;
    return false;
  }
  const int blipRate = 44100, musicRate = 22050;
  const auto blip = SynthesizeBlip(blipRate);
  const auto loop = SynthesizeMusicLoop(musicRate);
  alGenBuffers(1, &I.blipBuffer);
  // The size is in bytes, two per sample. OpenAL copies the data, so the local vectors may go when
  // Open returns.
  alBufferData(I.blipBuffer, AL_FORMAT_MONO16, blip.data(), static_cast<ALsizei>(blip.size() * 2), blipRate);
  alGenBuffers(1, &I.musicBuffer);
  alBufferData(I.musicBuffer, AL_FORMAT_MONO16, loop.data(), static_cast<ALsizei>(loop.size() * 2), musicRate);
  alGenSources(6, I.voices);
  for (ALuint v : I.voices) {
    alSourcei(v, AL_BUFFER, static_cast<ALint>(I.blipBuffer));
    alSourcei(v, AL_SOURCE_RELATIVE, AL_TRUE);
  }
  alGenSources(1, &I.music);
  alSourcei(I.music, AL_BUFFER, static_cast<ALint>(I.musicBuffer));
  alSourcei(I.music, AL_LOOPING, AL_TRUE);
  alSourcei(I.music, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcef(I.music, AL_GAIN, I.musicVolume);
  if (alGetError() != AL_NO_ERROR) Log::Info("Sound set-up incomplete");
#ifdef __EMSCRIPTEN__
  knotwork_unlock_audio_on_gesture();
#endif
  return true;
}

bool Audio::Available() const { return impl_->context != nullptr; }

void Audio::Blip(float pitch, float volume) {
  Impl& I = *impl_;
  if (!I.context || I.soundVolume <= 0) return;
  // Voices are taken in turn, so up to six blips overlap; a seventh cuts off the one started
  // longest ago.
  const ALuint v = I.voices[I.nextVoice];
  I.nextVoice = (I.nextVoice + 1) % 6;
  alSourceStop(v);
  alSourcef(v, AL_PITCH, std::clamp(pitch, 0.25f, 4.0f));
  alSourcef(v, AL_GAIN, std::clamp(volume * I.soundVolume, 0.0f, 1.0f));
  alSourcePlay(v);
}

void Audio::SetMusic(bool playing) {
  Impl& I = *impl_;
  // The wish is recorded even without a context, and MusicPlaying reports this flag rather than
  // the source's state.
  I.musicOn = playing;
  if (!I.context) return;
  ALint state = 0;
  alGetSourcei(I.music, AL_SOURCE_STATE, &state);
  if (playing && state != AL_PLAYING) alSourcePlay(I.music);
  // Pausing keeps the position, so the loop later resumes where it left off.
  if (!playing && state == AL_PLAYING) alSourcePause(I.music);
}

bool Audio::MusicPlaying() const { return impl_->musicOn; }

void Audio::SetMusicVolume(float volume) {
  Impl& I = *impl_;
  I.musicVolume = std::clamp(volume, 0.0f, 1.0f);
  if (I.context) alSourcef(I.music, AL_GAIN, I.musicVolume);
}

// Takes effect with the next Blip; those already sounding keep their gain.
void Audio::SetSoundVolume(float volume) { impl_->soundVolume = std::clamp(volume, 0.0f, 1.0f); }

}  // namespace knotwork::platform
