// The small setting components in scenes of their own: the back key quits,
// the audio manager's operations and its reading of the stored keys, the
// scale adjuster.
#include <gtest/gtest.h>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/harness.h"
#include "engine/rendering.h"
#include "engine/scene.h"
#include "settings/audio_settings.h"

namespace knotwork {
namespace {

// Runs each component in a harness built for the test, then reads the result from the engine or
// from the component itself. The callback given to RegisterScene creates the objects, so the
// pointers it fills are usable only after LoadScene. Stored preferences belong to the engine, not
// the scene, so they can be written before the load and changed between two loads. The audio
// manager is checked after a Step, the scale adjuster before one.
TEST(CloseOnBackButton, TheBackKeyQuitsAndNothingElseDoes) {
  engine::Harness h;
  h.RegisterScene(0, "Menu", [](engine::Scene& s) { s.CreateObject("Quit")->AddComponent<CloseOnBackButton>(); });
  h.LoadScene(0);
  h.Step();
  h.PressKey(engine::Key::A);
  h.Tap({100, 100});
  EXPECT_FALSE(h.GetEngine().QuitRequested());
  h.PressKey(engine::Key::Escape);
  EXPECT_TRUE(h.GetEngine().QuitRequested());
}

TEST(AudioManager, StoredKeysMuteOnStartAndTheOperationsDoWhatTheySay) {
  struct Case {
    int music, sound;  // -1: absent
    // The has flag follows the music key alone: a stored 0 or 1 there logs a message, while the
    // fourth case, with only a sound value of 7, logs none.
    bool musicMuted, soundMuted, has;
  } cases[] = {
      {-1, -1, false, false, false}, {0, -1, true, false, true}, {1, 0, false, true, true}, {-1, 7, false, true, false},
  };
  for (const Case& c : cases) {
    engine::Harness h;
    LogCapture log;
    AudioManager* am = nullptr;
    h.RegisterScene(0, "Play", [&](engine::Scene& s) {
      engine::PreferenceStore& p = s.GetEngine().Preferences();
      if (c.music >= 0) p.SetInt("MusicOn", c.music);
      if (c.sound >= 0) p.SetInt("SoundOn", c.sound);
      engine::SceneObject* o = s.CreateObject("Audio");
      am = o->AddComponent<AudioManager>();
      // The keys are set after AddComponent returns, so the manager can use them only later, by
      // the end of the first Step.
      am->playerPrefsMusicKey = "MusicOn";
      am->playerPrefsSoundKey = "SoundOn";
      am->musicAudioSource = o->AddComponent<engine::SoundSource>();
      am->soundAudioSource = s.CreateObject("Blip")->AddComponent<engine::SoundSource>();
    });
    h.LoadScene(0);
    h.Step();
    EXPECT_EQ(am->musicAudioSource->mute, c.musicMuted) << c.music << " " << c.sound;
    EXPECT_EQ(am->soundAudioSource->mute, c.soundMuted) << c.music << " " << c.sound;
    EXPECT_EQ(log.Contains("has"), c.has);
  }
  // No scene is needed here, as the operations work through the two source pointers. The calls
  // form one sequence, each starting from the mute state the last one left.
  engine::SoundSource music, sound;
  AudioManager am;
  am.musicAudioSource = &music;
  am.soundAudioSource = &sound;
  am.MuteMusic();
  EXPECT_TRUE(music.mute);
  EXPECT_FALSE(sound.mute);
  am.ReverseMusicMuted();
  EXPECT_FALSE(music.mute);
  am.UnMuteMusic();
  EXPECT_FALSE(music.mute);
  am.ReverseSoundMuted();
  EXPECT_TRUE(sound.mute);
  am.UnMuteSound();
  EXPECT_FALSE(sound.mute);
  am.MuteSound();
  EXPECT_TRUE(sound.mute);
  EXPECT_FALSE(music.mute);
}

TEST(ScaleAdjuster, TakesTheStoredScaleOnCreation) {
  engine::Harness h;
  ScaleAdjuster* a = nullptr;
  h.GetEngine().Preferences().SetFloat("Scalex", 1.5f);
  h.GetEngine().Preferences().SetFloat("Scaley", 1.25f);
  h.GetEngine().Preferences().SetFloat("Scalez", 0.75f);
  h.RegisterScene(0, "Play", [&](engine::Scene& s) { a = s.CreateObject("Surface")->AddComponent<ScaleAdjuster>(); });
  h.LoadScene(0);
  EXPECT_EQ(a->GetTransform().LocalScale(), Vector3(1.5f, 1.25f, 0.75f)) << "before the first frame";
  a->UpdateScale(2);
  EXPECT_EQ(a->GetTransform().LocalScale(), Vector3(2));
  // Only Scalex is deleted, yet all three axes are expected at one, so a missing x decides for y
  // and z too. The second load runs the callback again and points a at the new adjuster.
  h.GetEngine().Preferences().DeleteKey("Scalex");
  h.LoadScene(0);
  EXPECT_EQ(a->GetTransform().LocalScale(), Vector3(1)) << "no stored scale: one";
}

}  // namespace
}  // namespace knotwork
