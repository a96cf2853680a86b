#include "model/level_problems.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

namespace knotwork {

namespace {

// Keeps the first kMaxLevelProblems sentences and counts the rest, so a
// file of a million bad rows costs a bounded report.
class Findings {
 public:
  void Add(std::string s) {
    if (list_.size() < kMaxLevelProblems) list_.push_back(std::move(s));
    ++total_;
  }
  bool Any() const { return total_ > 0; }
  std::vector<std::string> Take() {
    if (total_ > list_.size()) list_.push_back("... and " + std::to_string(total_ - list_.size()) + " more");
    return std::move(list_);
  }

 private:
  std::vector<std::string> list_;
  std::size_t total_ = 0;
};

std::string S(std::size_t v) { return std::to_string(v); }
std::string I(long long v) { return std::to_string(v); }

}  // namespace

namespace {

std::vector<std::string> Check(const KnotLIst& l, bool withSolution) {
  Findings f;
  const std::size_t n = l.knots.size();
  if (l.colors.size() != n || l.connections.size() != n || l.direction.size() != n) {
    f.Add("the arrays differ in length: colors " + S(l.colors.size()) + ", knots " + S(n) + ", connections " +
          S(l.connections.size()) + ", direction " + S(l.direction.size()));
    return f.Take();
  }

  for (std::size_t k = 0; k < n; ++k) {
    const Vector3& p = l.knots[k];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      f.Add("knot " + S(k) + " has no finite position");
  }

  // Adjacency: every neighbour exists, is listed once and lists us back.
  bool adjacencyOk = true;
  std::unordered_set<int> seen;
  for (std::size_t k = 0; k < n; ++k) {
    seen.clear();
    for (int m : l.connections[k]) {
      if (m < 0 || static_cast<std::size_t>(m) >= n) {
        f.Add("knot " + S(k) + " lists neighbour " + I(m) + ", which does not exist");
        adjacencyOk = false;
        continue;
      }
      if (static_cast<std::size_t>(m) == k) {
        f.Add("knot " + S(k) + " lists itself as a neighbour");
        adjacencyOk = false;
        continue;
      }
      if (!seen.insert(m).second) {
        f.Add("knot " + S(k) + " lists neighbour " + I(m) + " twice");
        adjacencyOk = false;
      }
      const auto& back = l.connections[static_cast<std::size_t>(m)];
      if (std::find(back.begin(), back.end(), static_cast<int>(k)) == back.end()) {
        f.Add("knot " + S(k) + " lists " + I(m) + ", but " + I(m) + " does not list " + S(k));
        adjacencyOk = false;
      }
    }
  }

  // Colours: never negative, and no higher than a level of n knots can use.
  // The game sizes its colour tables by the highest number, so a single
  // absurd number would otherwise decide how much memory a level takes.
  bool colorsOk = true;
  for (std::size_t k = 0; k < n; ++k) {
    const int c = l.colors[k];
    if (c < 0) {
      f.Add("knot " + S(k) + " has the negative colour " + I(c));
      colorsOk = false;
    } else if (static_cast<std::size_t>(c) > n) {
      f.Add("knot " + S(k) + " has the colour " + I(c) + ", more than a level of " + S(n) + " knots can hold");
      colorsOk = false;
    }
  }

  // Line steps: into the knot's own list, and never onto a knot of another
  // colour. A line may pass through uncoloured knots (a level may store the
  // solution's path without colouring all of it): the player colours them
  // by drawing, the hint by drawing the line.
  bool stepsOk = adjacencyOk && colorsOk;
  for (std::size_t k = 0; k < n; ++k) {
    const int d = l.direction[k];
    if (d == -1) continue;
    if (d < 0 || static_cast<std::size_t>(d) >= l.connections[k].size()) {
      f.Add("direction " + I(d) + " of knot " + S(k) + " is not one of its " + S(l.connections[k].size()) +
            " connections");
      stepsOk = false;
      continue;
    }
    if (!adjacencyOk || !withSolution) continue;
    const int m = l.connections[k][static_cast<std::size_t>(d)];
    const int cm = l.colors[static_cast<std::size_t>(m)];
    if (l.colors[k] != 0 && cm != 0 && cm != l.colors[k]) {
      f.Add("knot " + S(k) + " (colour " + I(l.colors[k]) + ") steps onto knot " + I(m) + " of colour " + I(cm));
      stepsOk = false;
    }
  }
  if (!stepsOk || !withSolution) return f.Take();

  // Lines: each colour one line from its start end to its finish end, over
  // every knot of the colour.
  std::map<int, std::size_t> counts;
  for (int c : l.colors)
    if (c > 0) ++counts[c];
  std::map<int, std::vector<int>> ends;
  for (int e : l.GetEnds()) ends[l.colors[static_cast<std::size_t>(e)]].push_back(e);
  for (const auto& [c, count] : counts) {
    const std::string colour = "colour " + I(c);
    const auto& e = ends[c];
    if (count == 1) {
      f.Add(colour + " has a single knot");
      continue;
    }
    if (e.size() != 2) {
      f.Add(colour + " has " + S(e.size()) + " end knots instead of 2");
      continue;
    }
    const int start = l.direction[static_cast<std::size_t>(e[0])] != -1 ? e[0] : e[1];
    std::size_t own = 1, steps = 0;
    int k = start;
    while (l.GetNextKnot(k) != -1 && steps <= n) {
      k = l.GetNextKnot(k);
      ++steps;
      if (l.colors[static_cast<std::size_t>(k)] == c) ++own;
    }
    if (steps > n || own > count)
      f.Add(colour + "'s line runs in a circle");
    else if (own != count || l.colors[static_cast<std::size_t>(k)] != c || k == start)
      f.Add(colour + "'s line from knot " + I(start) + " reaches " + S(own) + " of its " + S(count) + " knots");
  }
  return f.Take();
}

}  // namespace

std::vector<std::string> GraphProblems(const KnotLIst& list) { return Check(list, false); }

std::vector<std::string> LevelProblems(const KnotLIst& list) { return Check(list, true); }

std::string LevelProblemsSummary(const std::vector<std::string>& problems) {
  if (problems.empty()) return "no problems";
  std::string s = problems.front();
  if (problems.size() > 1) {
    // The closing "... and N more" counts the ones past the report.
    std::size_t total = problems.size();
    const std::string& last = problems.back();
    if (last.rfind("... and ", 0) == 0) total = problems.size() - 1 + std::stoul(last.substr(8));
    s += " (" + S(total) + " problems in all)";
  }
  return s;
}

}  // namespace knotwork
