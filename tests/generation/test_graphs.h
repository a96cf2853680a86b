#pragma once
// Small hand-made graphs and line helpers for the generation tests, so the
// algorithms can be checked without the lattice builders.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/knot_list.h"

namespace knotwork::testing {

// A w × h grid in the plane z = 0, knot id x + w·y at (x, y, 0); neighbours
// in the order +x, -x, +y, -y.
inline KnotLIst Grid(int w, int h, float spacing = 1.0f) {
  KnotLIst l;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      l.knots.emplace_back(x * spacing, y * spacing, 0.0f);
      std::vector<int> row;
      if (x + 1 < w) row.push_back(x + 1 + w * y);
      if (x > 0) row.push_back(x - 1 + w * y);
      if (y + 1 < h) row.push_back(x + w * (y + 1));
      if (y > 0) row.push_back(x + w * (y - 1));
      l.connections.push_back(row);
    }
  l.colors.assign(w * h, 0);
  l.direction.assign(w * h, -1);
  return l;
}

// A graph from an edge list (each edge listed at both knots, in edge order),
// knots placed on a line unless positions are given.
inline KnotLIst FromEdges(int n, const std::vector<std::pair<int, int>>& edges,
                          std::vector<Vector3> positions = {}) {
  KnotLIst l;
  l.connections.resize(n);
  for (auto [a, b] : edges) {
    l.connections[a].push_back(b);
    l.connections[b].push_back(a);
  }
  if (positions.empty())
    for (int i = 0; i < n; ++i) positions.emplace_back(static_cast<float>(i), 0.0f, 0.0f);
  l.knots = positions;
  l.colors.assign(n, 0);
  l.direction.assign(n, -1);
  return l;
}

// Lays a line of `color` through `knots` in order: start end first.
inline void SetLine(KnotLIst& l, int color, const std::vector<int>& knots) {
  for (size_t i = 0; i < knots.size(); ++i) {
    l.colors[knots[i]] = color;
    l.direction[knots[i]] = i + 1 < knots.size() ? l.FindConnectionTo(knots[i], knots[i + 1]) : -1;
  }
}

// The line of `color` read from its start end; empty when the colour has no
// usable start end.
inline std::vector<int> LineOf(const KnotLIst& l, int color) {
  std::vector<int> starts;
  for (int k = 0; k < static_cast<int>(l.colors.size()); ++k)
    if (l.colors[k] == color && l.IsEnd(k) && l.direction[k] != -1) starts.push_back(k);
  if (starts.size() != 1) return {};
  std::vector<int> line;
  for (int k = starts[0]; k != -1 && line.size() <= l.colors.size(); k = l.GetNextKnot(k)) line.push_back(k);
  return line;
}

// Empty when the list is a well-formed set of lines: colours 1..MaxColor
// without gaps, each colour exactly one chain of two or more knots from its
// start end to its finish end over neighbours of its own colour, and (with
// `full`) every knot coloured. Otherwise says what is wrong.
inline std::string LineFault(const KnotLIst& l, bool full) {
  const int n = static_cast<int>(l.colors.size());
  if (l.direction.size() != l.colors.size() || l.connections.size() != l.colors.size() ||
      l.knots.size() != l.colors.size())
    return "array lengths differ";
  std::map<int, int> count;
  for (int k = 0; k < n; ++k) {
    if (l.colors[k] == 0) {
      if (full) return "knot " + std::to_string(k) + " is uncoloured";
      if (l.direction[k] != -1) return "uncoloured knot " + std::to_string(k) + " has a step";
      continue;
    }
    ++count[l.colors[k]];
  }
  const int maxColor = l.MaxColor();
  for (int c = 1; c <= maxColor; ++c) {
    if (!count.count(c)) return "colour " + std::to_string(c) + " is missing";
    const auto line = LineOf(l, c);
    if (line.size() < 2) return "colour " + std::to_string(c) + " has no single start end";
    if (static_cast<int>(line.size()) != count[c])
      return "colour " + std::to_string(c) + " line visits " + std::to_string(line.size()) + " of " +
             std::to_string(count[c]) + " knots";
    std::set<int> seen(line.begin(), line.end());
    if (seen.size() != line.size()) return "colour " + std::to_string(c) + " line repeats a knot";
    for (int k : line)
      if (l.colors[k] != c) return "colour " + std::to_string(c) + " line leaves its colour";
    const auto ends = l.GetEnds(c);
    if (ends.size() != 2) return "colour " + std::to_string(c) + " has " + std::to_string(ends.size()) + " ends";
  }
  return "";
}

}  // namespace knotwork::testing
