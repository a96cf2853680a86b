#include "core/random.h"

namespace knotwork {

std::mt19937_64& Random::Engine() {
  // One per thread: a worker making a puzzle seeds and draws its own.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw uniform for any span.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = Engine()(); while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  // 24 random bits over 2^24 - 1 steps reach both ends exactly.
  const uint32_t bits = static_cast<uint32_t>(Engine()() >> 40);
  const float t = static_cast<float>(bits) / 16777215.0f;
  const float v = minInclusive + (maxInclusive - minInclusive) * t;
  if (minInclusive <= maxInclusive) return v < minInclusive ? minInclusive : (v > maxInclusive ? maxInclusive : v);
  return v;
}

}  // namespace knotwork
