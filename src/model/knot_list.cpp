// The knot graph's queries. Every id that is used to index one of the four
// arrays is checked: a bad id or connection index is a caller error and
// throws std::out_of_range without touching the graph. Ids that are only
// compared against entries (the knot looked for in a neighbour list) are not
// checked.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "model/knot_list.h"

namespace knotwork {
namespace {

std::size_t Checked(std::size_t size, int index, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= size)
    throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " outside 0.." +
                            std::to_string(static_cast<long long>(size) - 1));
  return static_cast<std::size_t>(index);
}

template <typename T>
const T& At(const std::vector<T>& v, int index, const char* what) {
  return v[Checked(v.size(), index, what)];
}

int Count(std::size_t n) { return static_cast<int>(n); }

}  // namespace

// --- Geometry ----------------------------------------------------------------

void KnotLIst::Shift(Vector3 shift) {
  for (Vector3& k : knots) k += shift;
}

void KnotLIst::Scale(Vector3 scale) {
  for (Vector3& k : knots) k *= scale;
}

// --- Colours -----------------------------------------------------------------

int KnotLIst::CountColor(int color) const {
  return Count(std::count(colors.begin(), colors.end(), color));
}

int KnotLIst::MaxColor() const {
  int max = 0;
  for (int c : colors) max = std::max(max, c);
  return max;
}

std::vector<int> KnotLIst::FindSameColorKnots(int color) const {
  std::vector<int> result;
  for (int k = 0; k < Count(colors.size()); ++k)
    if (colors[k] == color) result.push_back(k);
  return result;
}

std::vector<Vector2Int> KnotLIst::SortColorsByAmount(bool asc) const {
  std::vector<Vector2Int> amounts(static_cast<std::size_t>(MaxColor()), Vector2Int(0, 0));
  for (int c : colors) {
    // An uncoloured (or negative) knot has no entry: out of range.
    Vector2Int& entry = amounts[Checked(amounts.size(), c - 1, "colour entry")];
    if (entry == Vector2Int(0, 0)) entry.y = c;
    entry.x += 1;
  }
  // Colours with equal counts keep ascending colour order; reversing for
  // descending order then lists them by descending colour.
  std::stable_sort(amounts.begin(), amounts.end(),
                   [](const Vector2Int& a, const Vector2Int& b) { return a.x < b.x; });
  if (!asc) std::reverse(amounts.begin(), amounts.end());
  return amounts;
}

// --- Adjacency ---------------------------------------------------------------

bool KnotLIst::AreNeighbours(int knot1, int knot2) const {
  const auto& row = At(connections, knot1, "knot");
  return std::find(row.begin(), row.end(), knot2) != row.end();
}

int KnotLIst::FindConnectionTo(int kFrom, int kTo) const {
  const auto& row = At(connections, kFrom, "knot");
  auto it = std::find(row.begin(), row.end(), kTo);
  return it == row.end() ? -1 : Count(it - row.begin());
}

int KnotLIst::GetSameConnectionFromOtherKnot(int knot, int connection) const {
  int other = At(At(connections, knot, "knot"), connection, "connection index");
  return FindConnectionTo(other, knot);
}

std::vector<int> KnotLIst::GetNeighbours(int knot, int color) const {
  std::vector<int> result;
  for (int m : At(connections, knot, "knot"))
    if (At(colors, m, "neighbour knot") == color) result.push_back(m);
  return result;
}

std::vector<int> KnotLIst::GetNeighboursNotWithColor(int knot, int color) const {
  std::vector<int> result;
  for (int m : At(connections, knot, "knot"))
    if (At(colors, m, "neighbour knot") != color) result.push_back(m);
  return result;
}

std::vector<int> KnotLIst::GetNotSameColorNeighbours(int knot) const {
  return GetNeighboursNotWithColor(knot, At(colors, knot, "knot"));
}

std::vector<std::array<int, 2>> KnotLIst::FindSameColorNeighbours(int color) const {
  std::vector<std::array<int, 2>> result;
  std::vector<int> partners;
  for (int a = 0; a < Count(colors.size()); ++a) {
    if (colors[a] != color) continue;
    partners.clear();
    for (int b : At(connections, a, "knot"))
      if (b >= a && At(colors, b, "neighbour knot") == color) partners.push_back(b);
    // A pair is a pair however often or in whatever order the list names it.
    std::sort(partners.begin(), partners.end());
    partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    for (int b : partners) result.push_back({a, b});
  }
  return result;
}

std::vector<std::array<int, 2>> KnotLIst::EdgeLIstGraphRepresentation() const {
  std::vector<std::array<int, 2>> result;
  for (int a = 0; a < Count(connections.size()); ++a)
    for (int b : connections[a])
      if (b > a) result.push_back({a, b});
  return result;
}

std::vector<std::vector<int>> KnotLIst::FindNoColorRegions() const {
  const int n = Count(colors.size());
  std::vector<char> visited(colors.size(), 0);
  // inRegion[k] holds 1 + the index of the last region k was added to; the
  // membership test is per region, as a region only avoids its own repeats.
  std::vector<int> inRegion(colors.size(), 0);
  std::vector<std::vector<int>> regions;
  for (int j = 0; j < n; ++j) {
    if (!visited[j] && colors[j] == 0) {
      const int stamp = Count(regions.size()) + 1;
      std::vector<int> region{j};
      inRegion[j] = stamp;
      for (std::size_t i = 0; i < region.size(); ++i) {
        for (int m : GetNeighbours(region[i], 0)) {
          if (inRegion[m] != stamp) {
            inRegion[m] = stamp;
            region.push_back(m);
          }
        }
        visited[region[i]] = 1;
      }
      regions.push_back(std::move(region));
    }
    visited[j] = 1;
  }
  return regions;
}

void KnotLIst::AddReversedConnectionsMissing() {
  // Check every id first so that a bad entry leaves the graph as it was.
  for (const auto& row : connections)
    for (int m : row) At(connections, m, "neighbour knot");
  for (std::size_t c = 0; c < connections.size(); ++c) {
    const int self = Count(c);
    for (std::size_t i = 0; i < connections[c].size(); ++i) {
      auto& other = connections[static_cast<std::size_t>(connections[c][i])];
      if (std::find(other.begin(), other.end(), self) == other.end()) other.push_back(self);
    }
  }
}

// --- Lines and ends ----------------------------------------------------------

int KnotLIst::GetNextKnot(int knot) const {
  int d = At(direction, knot, "knot");
  if (d == -1) return -1;
  return At(At(connections, knot, "knot"), d, "direction of knot");
}

bool KnotLIst::AreDirectlyConnected(int knot1, int knot2) const {
  return GetNextKnot(knot1) == knot2 || GetNextKnot(knot2) == knot1;
}

bool KnotLIst::IsEnd(int knot) const {
  if (At(colors, knot, "knot") == 0) return false;
  if (At(direction, knot, "knot") == -1) return true;
  for (int m : At(connections, knot, "knot")) {
    int d = At(direction, m, "neighbour knot");
    if (d != -1 && At(At(connections, m, "neighbour knot"), d, "direction of knot") == knot)
      return false;
  }
  return true;
}

std::vector<int> KnotLIst::GetEnds() const {
  std::vector<int> result;
  for (int k = 0; k < Count(colors.size()); ++k)
    if (IsEnd(k)) result.push_back(k);
  return result;
}

std::vector<int> KnotLIst::GetEnds(int color) const {
  std::vector<int> result;
  for (int k = 0; k < Count(colors.size()); ++k)
    if (colors[k] == color && IsEnd(k)) result.push_back(k);
  return result;
}

int KnotLIst::GetStartKnot(int color) const {
  std::vector<int> ends = GetEnds(color);
  if (ends.empty())
    throw std::out_of_range("colour " + std::to_string(color) + " has no end knot");
  if (direction[ends[0]] != -1) return ends[0];
  if (ends.size() < 2)
    throw std::out_of_range("colour " + std::to_string(color) + " has no start end");
  return ends[1];
}

std::vector<std::array<int, 2>> KnotLIst::GetEndPairs() const {
  std::vector<std::array<int, 2>> pairs;
  std::unordered_map<int, std::size_t> slotOf;
  for (int e : GetEnds()) {
    const bool finish = direction[e] == -1;
    auto [it, inserted] = slotOf.try_emplace(colors[e], pairs.size());
    if (inserted) pairs.push_back({0, 0});
    pairs[it->second][finish ? 1 : 0] = e;
  }
  return pairs;
}

float KnotLIst::CalculateAverageDistanceBetweenEnds() const {
  auto pairs = GetEndPairs();
  float sum = 0.0f;
  for (const auto& p : pairs) sum += Distance(At(knots, p[0], "knot"), At(knots, p[1], "knot"));
  return sum / static_cast<float>(pairs.size());
}

// --- Equality ----------------------------------------------------------------

bool KnotLIst::Equals(const KnotLIst* other) const {
  if (other == nullptr || colors.size() != other->colors.size()) return false;
  static const std::vector<int> kNone;
  // A record read from a damaged file may lack rows; a missing row compares
  // like an empty one rather than failing.
  auto row = [](const KnotLIst& l, std::size_t i) -> const std::vector<int>& {
    return i < l.connections.size() ? l.connections[i] : kNone;
  };
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (colors[i] != other->colors[i]) return false;
    if (row(*this, i) != row(*other, i)) return false;
  }
  return true;
}

}  // namespace knotwork
