/*
 * Works out levels from XP. Requirement holds the one formula, in 64 bits, and both the progress
 * ratio and the levelling loop rest on it.
 */
#include "progress/xp_system.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace knotwork {

namespace {
constexpr int64_t kIntMax = std::numeric_limits<int>::max();
constexpr int64_t kIntMin = std::numeric_limits<int>::min();

int64_t Requirement(int64_t level) { return std::min(std::max<int64_t>(level * 1000, 10000), kIntMax); }
}  // namespace

int XPSystem::XpForLevel(int level) { return static_cast<int>(Requirement(level)); }

float XPSystem::Progress() {
  // The divisor is at least 10000, so this cannot divide by zero.
  return static_cast<float>(_currentXp) / static_cast<float>(XpForLevel(_level));
}

void XPSystem::AddXP(int xp) {
  if (_level >= _maxLevels) return;
  // In 64 bits: XP from a hand-edited file plus a reward must not wrap.
  int64_t current = static_cast<int64_t>(_currentXp) + xp;
  int64_t level = _level;
  // Level 0 holding 9000 XP plus 12000 gives 21000: level 0 takes 10000, level 1 another 10000,
  // leaving 1000 at level 2.
  while (current > Requirement(level)) {
    current -= Requirement(level);
    ++level;
  }
  _currentXp = static_cast<int>(std::clamp(current, kIntMin, kIntMax));
  _level = static_cast<int>(std::min(level, kIntMax));
}

}  // namespace knotwork
