#pragma once
// The random source the whole game draws from, one per thread (a worker
// making a puzzle seeds its own). The game never seeds it,
// so every run differs; tests and the level designer's tools seed it to
// reproduce a puzzle.
#include <cstdint>
#include <random>

namespace knotwork {

class Random {
 public:
  // Whole number in [minInclusive, maxExclusive); minInclusive when the range
  // is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive], both bounds reachable.
  static float Range(float minInclusive, float maxInclusive);
  static void Seed(uint64_t seed);
  static std::mt19937_64& Engine();
};

}  // namespace knotwork
