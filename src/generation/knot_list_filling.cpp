// Line filling: seed two-knot lines at random, grow them one knot at a time
// from their ends, then splice leftover knots into lines that pass by them.
#include <cmath>
#include <string>

#include "core/log.h"
#include "core/random.h"
#include "model/knot_list.h"

namespace knotwork {

void KnotLIst::AddColors(int amount) {
  for (int i = 1; i <= amount; ++i) {
    const auto pairs = FindSameColorNeighbours(0);
    // An empty list has no index 0: too many colours for the free pairs left.
    const auto& pair = pairs.at(Random::Range(0, static_cast<int>(pairs.size())));
    colors.at(pair[0]) = i;
    colors.at(pair[1]) = i;
    direction.at(pair[0]) = FindConnectionTo(pair[0], pair[1]);
  }
}

bool KnotLIst::ColorzieKnotViaEnd(bool preferLongerConnection) {
  std::vector<int> candidates = GetEnds();
  while (!candidates.empty()) {
    const int index = Random::Range(0, static_cast<int>(candidates.size()));
    const int k = candidates[index];
    const std::vector<int> free = GetNeighbours(k, 0);
    if (free.empty()) {
      candidates.erase(candidates.begin() + index);
      continue;
    }
    const std::vector<int> ends = GetEnds(colors.at(k));
    const int other = ends.at(0) == k ? ends.at(1) : ends.at(0);

    int chosen = -1;
    if (preferLongerConnection) {
      // Weight by squared distance to the line's other end, so lines stretch out.
      std::vector<float> weights;
      weights.reserve(free.size());
      float total = 0.0f;
      for (int n : free) {
        const Vector3 d = knots.at(n) - knots.at(other);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        weights.push_back(length * length);
        total = total + weights.back();
      }
      const float r = Random::Range(0.0f, total);
      float sum = 0.0f;
      for (size_t i = 0; i < free.size(); ++i) {
        if (r <= sum + weights[i]) {
          chosen = free[i];
          break;
        }
        sum = sum + weights[i];
      }
      // Summed in the same order the last knot always qualifies; only
      // not-a-number positions get here, and retrying them would never end.
      if (chosen == -1) {
        candidates.erase(candidates.begin() + index);
        continue;
      }
    } else {
      chosen = free[Random::Range(0, static_cast<int>(free.size()))];
    }

    colors.at(chosen) = colors.at(k);
    if (direction.at(k) == -1)
      direction[k] = FindConnectionTo(k, chosen);  // grown at the finish end
    else
      direction.at(chosen) = FindConnectionTo(chosen, k);  // grown at the start end
    return true;
  }
  return false;
}

bool KnotLIst::ColorizeKnotWithSameColorNeighbours() {
  for (int u : FindSameColorKnots(0)) {
    const std::vector<int> coloured = GetNeighboursNotWithColor(u, 0);
    for (size_t j = 0; j < coloured.size(); ++j) {
      for (size_t m = j; m < coloured.size(); ++m) {
        const int a = coloured[j];
        const int b = coloured[m];
        int p = -1, q = -1;
        if (GetNextKnot(a) == b) p = a, q = b;
        if (GetNextKnot(b) == a) p = b, q = a;
        if (p == -1) continue;
        Log::Info(std::to_string(p) + " " + std::to_string(q));
        direction.at(p) = FindConnectionTo(p, u);
        direction.at(u) = FindConnectionTo(u, q);
        colors.at(u) = colors.at(p);
        return true;
      }
    }
  }
  return false;
}

void KnotLIst::ColorizeAll(bool preferLongerConnection) {
  // Growth that fails once fails for good (nothing changed), so stop there
  // instead of spinning while unreachable knots stay uncoloured.
  while (CountColor(0) > 0)
    if (!ColorzieKnotViaEnd(preferLongerConnection)) break;
  while (ColorizeKnotWithSameColorNeighbours()) {
  }
}

void KnotLIst::ColorizeAll(int timeoutNumger, bool preferLongerConnection) {
  int failures = 0;
  while (true) {
    if (timeoutNumger < 1 || CountColor(0) == 0) return;
    if (!ColorzieKnotViaEnd(preferLongerConnection)) ++failures;
    if (failures >= timeoutNumger) break;
  }
  while (ColorizeKnotWithSameColorNeighbours()) {
  }
}

}  // namespace knotwork
