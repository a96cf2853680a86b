// Colour combining: join two lines whose ends touch into one, keeping colour
// indices contiguous, and move single end knots between touching lines.
#include <algorithm>
#include <stdexcept>

#include "core/random.h"
#include "model/knot_list.h"

namespace knotwork {
namespace {

// The end test of the knot graph without building lists: merging runs it for
// every knot once per merge, and a generator merges dozens of times per
// puzzle.
bool EndAt(const KnotLIst& l, int k) {
  if (l.colors[k] == 0) return false;
  if (l.direction[k] == -1) return true;
  for (int m : l.connections[k]) {
    const int d = l.direction.at(m);
    if (d != -1 && l.connections.at(m).at(d) == k) return false;
  }
  return true;
}

struct CombineScratch {
  std::vector<int> ends;
  std::vector<int> firstEnd, secondEnd;  // per colour, in ascending id order
  std::vector<std::array<int, 2>> pairs;
  std::vector<std::array<int, 2>> candidates;
  std::vector<int> partners;
};

void CheckLengths(const KnotLIst& l) {
  const size_t n = l.colors.size();
  if (l.connections.size() != n || l.direction.size() != n)
    throw std::out_of_range("knot list: colors, connections and direction differ in length");
}

}  // namespace

std::vector<std::array<int, 2>> KnotLIst::FindNotSameColorEndPairs() const {
  const std::vector<int> ends = GetEnds();
  std::vector<std::array<int, 2>> pairs;
  for (size_t i = 0; i < ends.size(); ++i)
    for (size_t j = i; j < ends.size(); ++j)
      if (colors.at(ends[i]) != colors.at(ends[j]) && AreNeighbours(ends[i], ends[j]))
        pairs.push_back({ends[i], ends[j]});
  return pairs;
}

bool KnotLIst::RemoveColorByCombine2() {
  CheckLengths(*this);
  static thread_local CombineScratch s;
  const int n = static_cast<int>(colors.size());
  int maxColor = 0;
  s.ends.clear();
  for (int k = 0; k < n; ++k) {
    maxColor = std::max(maxColor, colors[k]);
    if (EndAt(*this, k)) s.ends.push_back(k);
  }
  s.firstEnd.assign(maxColor + 1, -1);
  s.secondEnd.assign(maxColor + 1, -1);
  for (int e : s.ends) {
    const int c = colors[e];
    if (c < 0) continue;  // negative colours have no line to walk
    if (s.firstEnd[c] == -1)
      s.firstEnd[c] = e;
    else if (s.secondEnd[c] == -1)
      s.secondEnd[c] = e;
  }

  // Touching ends of different colours, ordered by first then second knot:
  // the partners of an end are its end neighbours with a higher id, each once.
  s.pairs.clear();
  for (int a : s.ends) {
    s.partners.clear();
    for (int b : connections[a])
      if (b > a && colors[b] != colors[a] && EndAt(*this, b)) s.partners.push_back(b);
    std::sort(s.partners.begin(), s.partners.end());
    s.partners.erase(std::unique(s.partners.begin(), s.partners.end()), s.partners.end());
    for (int b : s.partners) s.pairs.push_back({a, b});
  }

  s.candidates.clear();
  for (const auto& pair : s.pairs) {
    const int cp = colors[pair[0]];
    const int cq = colors[pair[1]];
    // The start end of p's line, as GetStartKnot finds it.
    if (cp < 0 || cp > maxColor || s.firstEnd[cp] == -1)
      throw std::out_of_range("RemoveColorByCombine2: a colour without end knots");
    int k = s.firstEnd[cp];
    if (direction[k] == -1) {
      k = s.secondEnd[cp];
      if (k == -1) throw std::out_of_range("RemoveColorByCombine2: a colour with one end knot");
    }
    // Count the contacts between the two lines from p's side; more than one
    // already decides.
    int contacts = 0;
    for (int steps = 0; k != -1 && contacts < 2 && steps <= n; ++steps) {
      for (int m : connections[k])
        if (colors.at(m) == cq) ++contacts;
      k = GetNextKnot(k);
    }
    if (contacts == 1) s.candidates.push_back(pair);
  }
  if (s.candidates.empty()) return false;
  CombineLines(s.candidates[Random::Range(0, static_cast<int>(s.candidates.size()))]);
  return true;
}

void KnotLIst::CombineLines(std::array<int, 2> pair) {
  const int p = pair[0];
  const int q = pair[1];
  if (direction.at(p) != -1) ReverseLine(colors.at(p));
  if (direction.at(q) == -1) ReverseLine(colors.at(q));
  direction[p] = FindConnectionTo(p, q);
  const int f = colors.at(q);
  ReplaceColor(f, colors[p]);
  if (f < MaxColor()) ReplaceColor(MaxColor(), f);
}

void KnotLIst::ReverseLine(int color) {
  int a = GetStartKnot(color);
  int b = GetNextKnot(a);
  direction.at(a) = -1;
  // A line visits each knot once; the bound only guards damaged lists.
  for (size_t steps = 0; b != -1 && steps <= direction.size(); ++steps) {
    const int c = GetNextKnot(b);
    direction[b] = FindConnectionTo(b, a);
    a = b;
    b = c;
  }
}

void KnotLIst::ReplaceColor(int colorfrom, int colorto) {
  for (int& c : colors)
    if (c == colorfrom) c = colorto;
}

int KnotLIst::GetEndConnection(int knot) const {
  const int next = GetNextKnot(knot);
  if (next != -1) return next;
  for (int m : connections.at(knot)) {
    const int d = direction.at(m);
    if (d != -1 && connections.at(m).at(d) == knot) return m;
  }
  return -1;
}

void KnotLIst::MakeComplex(int minLength, float minDistanceBetweenEnds) {
  const auto pairs = FindNotSameColorEndPairs();
  const auto pair = pairs.at(Random::Range(0, static_cast<int>(pairs.size())));
  const int r = Random::Range(0, 2);
  const int k = pair[r];
  const int t = pair[1 - r];
  const std::vector<int> ends = GetEnds(colors.at(k));
  const int other = ends.at(0) == k ? ends.at(1) : ends.at(0);
  const int c = GetEndConnection(k);
  if (Distance(knots.at(c), knots.at(other)) < minDistanceBetweenEnds) return;
  if (CountColor(colors[k]) <= minLength) return;
  const bool wasFinish = direction.at(k) == -1;
  colors[k] = colors.at(t);
  if (wasFinish) direction.at(c) = -1;
  if (direction.at(t) == -1) {
    direction[k] = -1;
    direction[t] = FindConnectionTo(t, k);
  } else {
    direction[k] = FindConnectionTo(k, t);
  }
}

}  // namespace knotwork
