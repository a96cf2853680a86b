// The synthesised sounds and the silent fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audio.h"

namespace knotwork::platform {
namespace {

struct Level {
  float peak = 0, rms = 0;
};
// Peak is the largest magnitude and rms the root of the mean square, both with 32768 counted as 1.
// Samples 16384 and -16384 give 0.5 for each; no samples give 0, as the divisor is at least 1.
Level Measure(const std::vector<int16_t>& s) {
  Level l;
  double sum = 0;
  for (int16_t v : s) {
    const float f = std::abs(v / 32768.0f);
    l.peak = std::max(l.peak, f);
    sum += f * f;
  }
  l.rms = static_cast<float>(std::sqrt(sum / std::max<size_t>(1, s.size())));
  return l;
}

TEST(Audio, TheBlipIsShortAudibleAndStartsAndEndsWithoutAClick) {
  const auto s = SynthesizeBlip(44100);
  EXPECT_LT(s.size(), 44100u / 4);
  const Level l = Measure(s);
  EXPECT_GT(l.peak, 0.2f);
  EXPECT_LT(l.peak, 0.95f);
  EXPECT_LT(std::abs(s.front()), 200);
  EXPECT_LT(std::abs(s.back()), 500);
}

TEST(Audio, TheMusicLoopIsQuietAndItsEndsMeet) {
  const auto s = SynthesizeMusicLoop(22050);
  EXPECT_GT(s.size(), 22050u * 8);
  const Level l = Measure(s);
  EXPECT_GT(l.rms, 0.01f);
  EXPECT_LT(l.rms, 0.2f) << "music stays under the game";
  EXPECT_LT(l.peak, 0.9f);
  // Playback jumps from the last sample to the first, so their difference is the step heard at
  // each wrap; 800 is about 0.024 of full scale.
  EXPECT_LT(std::abs(s.back() - s.front()), 800) << "no click where the loop wraps";
}

TEST(Audio, PlaysOnTheNullDevice) {
  // Set before Open, so that OpenAL Soft picks its null backend and the test needs no sound
  // hardware.
  setenv("ALSOFT_DRIVERS", "null", 1);
  Audio a;
  ASSERT_TRUE(a.Open());
  a.SetMusic(true);
  a.Blip(1.5f);
  EXPECT_TRUE(a.MusicPlaying());
  a.SetMusic(false);
  EXPECT_FALSE(a.MusicPlaying());
}

TEST(Audio, StaysSilentWhenNoDeviceOpens) {
  // OpenAL reads its driver list once per process: try it in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only if Open failed and Available() is false, and only after the calls
  // in between have returned.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        Audio a;
        const bool opened = a.Open();
        a.Blip();  // and nothing breaks
        a.SetMusic(true);
        a.SetMusicVolume(0.3f);
        std::exit(opened || a.Available() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace knotwork::platform
