#pragma once
// Checks every fresh lattice must pass, shared by the lattice tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "model/knot_list.h"

namespace knotwork::testing {

// Same length everywhere, every colour 0, every direction -1, ids in range,
// no neighbour listed twice, symmetric adjacency; self-links only where the
// caller says the shape has a ring of one knot.
inline ::testing::AssertionResult IsFreshLattice(const KnotLIst& l, size_t n, bool selfLinksAllowed = false) {
  if (l.knots.size() != n) return ::testing::AssertionFailure() << l.knots.size() << " knots, expected " << n;
  if (l.colors.size() != n || l.connections.size() != n || l.direction.size() != n)
    return ::testing::AssertionFailure() << "array lengths " << l.colors.size() << "/" << l.knots.size() << "/"
                                         << l.connections.size() << "/" << l.direction.size();
  for (size_t k = 0; k < n; ++k) {
    if (l.colors[k] != 0) return ::testing::AssertionFailure() << "knot " << k << " has colour " << l.colors[k];
    if (l.direction[k] != -1)
      return ::testing::AssertionFailure() << "knot " << k << " has direction " << l.direction[k];
    std::set<int> seen;
    for (int m : l.connections[k]) {
      if (m < 0 || static_cast<size_t>(m) >= n)
        return ::testing::AssertionFailure() << "knot " << k << " lists id " << m;
      if (m == static_cast<int>(k)) {
        // A ring of one knot links the knot to itself, once per ring
        // direction; nothing else may.
        if (!selfLinksAllowed) return ::testing::AssertionFailure() << "knot " << k << " lists itself";
        continue;
      }
      if (!seen.insert(m).second) return ::testing::AssertionFailure() << "knot " << k << " lists " << m << " twice";
      const auto& back = l.connections[m];
      if (std::find(back.begin(), back.end(), static_cast<int>(k)) == back.end())
        return ::testing::AssertionFailure() << "knot " << k << " lists " << m << " but not the other way round";
    }
  }
  return ::testing::AssertionSuccess();
}

inline size_t EdgeCount(const KnotLIst& l) {
  size_t entries = 0;
  for (const auto& c : l.connections) entries += c.size();
  return entries / 2;
}

}  // namespace knotwork::testing
