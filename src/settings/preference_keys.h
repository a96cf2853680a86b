#pragma once
// Every key the game keeps in the preference store, in one place, with the
// range of the control that sets each value. A value read back is clamped
// to that range (and a value that is not a number at all counts as absent),
// so a hand-edited or damaged file can make the game look odd but never
// leaves it unplayable: no puzzle scaled to nothing or to infinity, no rod
// a kilometre thick, no camera that will not turn.
//
// Header only: the play components (instantiation, input) read the same
// keys as the options screen that writes them.
#include <algorithm>
#include <cmath>
#include <string>

namespace knotwork::prefs {

// Camera turning speed factor (float).
inline constexpr const char* kSpeed = "Speed";
// Puzzle scale, the same value on all three axes (float).
inline constexpr const char* kScaleX = "Scalex";
inline constexpr const char* kScaleY = "Scaley";
inline constexpr const char* kScaleZ = "Scalez";
// Thickness of the rods between knots (float).
inline constexpr const char* kConnectionSize = "ConnectionSize";
// Alpha of the surface mesh under the knots (float).
inline constexpr const char* kMeshTransparency = "MeshTransparency";
// 1: crossing another colour's line cuts it; 0: it blocks the stroke (int).
inline constexpr const char* kAllowDestroyingOfLines = "AllowDestroyingOfLines";
// Index of the colour scheme (int).
inline constexpr const char* kColorSetting = "ColorSetting";
// 1 once the first-start tutorial has been entered (int).
inline constexpr const char* kTutorialPlayed = "TutorialPlayed";
// The designer's keys of the background, music and sound choices: the
// options screen, the background system and the audio manager all take
// them from here, so they cannot drift apart.
inline constexpr const char* kBackground = "Background";  // int, background index
inline constexpr const char* kMusic = "MusicOn";          // int, 1 = music plays
inline constexpr const char* kSound = "SoundOn";          // int, 1 = sounds play
// The player's answer to the first-start question about anonymous play
// statistics: 1 = may be kept, 0 = not; absent = not asked yet (int).
inline constexpr const char* kAnalyticsConsent = "AnalyticsConsent";

struct Range {
  float min, max;
};

// What the options screen's controls offer.
inline constexpr Range kSpeedRange{0.05f, 2.0f};
inline constexpr float kDefaultSpeed = 0.4f;
inline constexpr Range kScaleRange{0.4f, 2.0f};
inline constexpr float kMaxScale = kScaleRange.max;
inline constexpr Range kConnectionSizeRange{0.05f, 0.6f};
inline constexpr float kDefaultConnectionSize = 0.2f;
inline constexpr Range kMeshTransparencyRange{0.0f, 1.0f};

// `value` inside `range`; `fallback` when it is not a number.
inline float Clamped(float value, Range range, float fallback) {
  if (std::isnan(value)) return fallback;
  return std::clamp(value, range.min, range.max);
}

// An index read back: inside [0, count); `fallback` beyond it (an index past
// the list names nothing, so clamping to the last entry would be a guess).
inline int ClampedIndex(int value, int count, int fallback = 0) {
  if (count <= 0) return 0;
  return value >= 0 && value < count ? value : std::clamp(fallback, 0, count - 1);
}

}  // namespace knotwork::prefs
