/*
 * Fills a knot lattice with lines by trial: draw two knots of the first uncoloured region, find
 * the straightest shortest path between them, paint it, and keep it if the regions left over pass
 * the size test. Colour 0 means uncoloured, and the list's colours are the state shared by region
 * scan and path search. Both work on one flat graph built in the constructor, and each must be
 * bound before use. The static functions run the same searches and tests on any list, without a
 * Colorizer.
 */
#include "generation/colorizer.h"

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "core/random.h"

namespace knotwork {

std::vector<std::vector<int>> RegionList::ToLists() const {
  std::vector<std::vector<int>> out;
  out.reserve(size());
  // Starts of {0, 3, 5} give two lists, of 3 and 2 knots.
  for (size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i].begin(), (*this)[i].end());
  return out;
}

namespace detail {

Vector3 BendUnit(Vector3 v) {
  const float magnitude = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (magnitude > 1e-05f) return Vector3(v.x / magnitude, v.y / magnitude, v.z / magnitude);
  return Vector3(0.0f, 0.0f, 0.0f);
}

// Sums the component differences of two unit vectors: going straight on costs 0, a right-angle
// turn from x to y costs 1 + 1 = 2.
float BendCost(Vector3 in, Vector3 out) {
  return std::fabs(out.x - in.x) + std::fabs(out.y - in.y) + std::fabs(out.z - in.z);
}

// --- Regions -----------------------------------------------------------------

void RegionScanner::Bind(const FlatGraph* graph) {
  graph_ = graph;
  visited_.Resize(graph->Size());
  inRegion_.Resize(graph->Size());
}

int RegionScanner::DeadEnds(std::span<const int> region, const int* colors) {
  // inRegion_ holds exactly this region's knots when called from Scan.
  const auto& nb = graph_->neighbours;
  int ends = 0;
  for (int k : region) {
    int inside = 0;
    for (int e = graph_->Begin(k); e < graph_->End(k); ++e) {
      const int n = nb[e];
      if (colors[n] == 0 && inRegion_.Has(n)) ++inside;
    }
    // A knot with no free neighbour is not counted, so a region of one knot has 0 dead ends.
    if (inside == 1) ++ends;
  }
  return ends;
}

bool RegionScanner::Scan(const int* colors, bool judge, int minimumLength, RegionList& out) {
  out.Clear();
  visited_.Clear();
  const auto& nb = graph_->neighbours;
  const int n = graph_->Size();
  // Wide enough that 2 * m and 3 * m below cannot overflow.
  const long long m = minimumLength;
  for (int j = 0; j < n; ++j) {
    if (visited_.Has(j) || colors[j] != 0) continue;
    inRegion_.Clear();
    const size_t first = out.knots.size();
    out.knots.push_back(j);
    inRegion_.Add(j);
    // The region's slice of out.knots doubles as the breadth-first queue: it grows while i walks
    // it, and what is left at the end is the region in visiting order.
    for (size_t i = first; i < out.knots.size(); ++i) {
      const int k = out.knots[i];
      for (int e = graph_->Begin(k); e < graph_->End(k); ++e) {
        const int next = nb[e];
        if (colors[next] == 0 && !inRegion_.Has(next)) {
          inRegion_.Add(next);
          out.knots.push_back(next);
        }
      }
      visited_.Add(k);
    }
    // The closing offset must be in place before DeadEnds is called, because out[i] reads starts[i
    // + 1].
    out.starts.push_back(static_cast<int>(out.knots.size()));
    if (judge) {
      const long long s = static_cast<long long>(out.knots.size() - first);
      const int e = DeadEnds(out[out.size() - 1], colors);
      // The size needed depends on the dead ends: m with two, 3 * m with three, 2 * m with any
      // other number. For m = 4, a region of 5 knots passes with two dead ends, but needs 8 with
      // none and 12 with three.
      if (s < m) return false;
      if (e >= 3 && s < 2 * m) return false;
      if (e <= 1 && s < 2 * m) return false;
      if (e == 3 && s < 3 * m) return false;
    }
  }
  return true;
}

// --- Paths -------------------------------------------------------------------

void PathSearch::Bind(const FlatGraph* graph, const std::vector<Vector3>* knots) {
  graph_ = graph;
  const int n = graph->Size();
  const auto& nb = graph->neighbours;
  // A knot is "one step closer" for n once per adjacency entry naming n, so
  // the in-degree bounds its list.
  std::vector<int> inDegree(n, 0);
  for (int t : nb) {
    // Find indexes its arrays by neighbour id without checks, so bad ids are stopped here.
    if (t < 0 || t >= n) throw std::out_of_range("knot list: neighbour id out of range");
    ++inDegree[t];
  }
  nextOffsets_.assign(n + 1, 0);
  // Running sums give each knot its own stretch of slots: in-degrees 2, 1, 3 make offsets 0, 2, 3,
  // 6.
  for (int k = 0; k < n; ++k) nextOffsets_[k + 1] = nextOffsets_[k] + inDegree[k];
  nextCount_.assign(n, 0);
  nextKnot_.assign(nextOffsets_[n], 0);
  nextUnit_.assign(nextOffsets_[n], Vector3(0.0f));
  memoStamp_.assign(nextOffsets_[n], 0);
  memoCost_.assign(nextOffsets_[n], 0.0f);
  edgeUnitIn_.resize(nb.size());
  const auto& pos = *knots;
  for (int k = 0; k < n; ++k)
    for (int e = graph->Begin(k); e < graph->End(k); ++e)
      edgeUnitIn_[e] = BendUnit(pos.at(k) - pos.at(nb[e]));
  distance_.assign(n, -1);
  reached_.Resize(n);
  queue_.assign(n, 0);
  // Each step of a path is one closer to the end, so it holds at most n knots. The stack never
  // grows during a search, which keeps Find's reference to the current frame valid.
  stack_.assign(n + 1, Frame{});
  search_ = 0;
}

int PathSearch::Find(int start, int end, const int* colors, std::vector<int>& path, int wanted) {
  path.clear();
  const auto& nb = graph_->neighbours;
  // Raising the search number voids all memos of earlier searches at once. Memos start with stamp
  // 0, so on wrap-around they are reset and 0 is skipped.
  if (++search_ == 0) {
    std::fill(memoStamp_.begin(), memoStamp_.end(), 0);
    search_ = 1;
  }
  // Breadth first from the end over uncoloured knots, recording for every
  // knot its neighbours one step closer, in the order they were reached.
  reached_.Clear();
  int head = 0, tail = 0;
  reached_.Add(end);
  distance_[end] = 0;
  nextCount_[end] = 0;
  queue_[tail++] = end;
  int startDistance = start == end ? 0 : -1;
  while (head < tail) {
    const int k = queue_[head++];
    const int dk = distance_[k];
    // Lists of knots farther out than the start are never read.
    if (startDistance >= 0 && dk >= startDistance) break;
    for (int e = graph_->Begin(k); e < graph_->End(k); ++e) {
      const int n = nb[e];
      if (colors[n] != 0) continue;
      if (!reached_.Has(n)) {
        reached_.Add(n);
        distance_[n] = dk + 1;
        nextCount_[n] = 0;
        queue_[tail++] = n;
        // The loop still finishes all knots at distance dk, so the start's list receives every
        // knot one step closer.
        if (n == start) startDistance = dk + 1;
      } else if (distance_[n] != dk + 1) {
        continue;
      }
      // A knot met again at the same distance gets a further slot: these are the equally short
      // alternatives the second phase chooses from.
      const int slot = nextOffsets_[n] + nextCount_[n]++;
      nextKnot_[slot] = k;
      nextUnit_[slot] = edgeUnitIn_[e];
    }
  }
  if (startDistance < 0) {  // not connected: the one-knot path
    path.push_back(start);
    return 1;
  }
  if (startDistance + 1 < wanted) return startDistance + 1;

  float best = FLT_MAX;
  int depth = 0;
  stack_[0] = Frame{start, 0, 0.0f, Vector3(0.0f)};
  while (depth >= 0) {
    // Depth first over the recorded steps; f.slot remembers the next alternative to try when the
    // walk returns to this knot.
    Frame& f = stack_[depth];
    const int count = (f.knot == end) ? 0 : nextCount_[f.knot];
    if (count == 0) {
      // Strictly less, so the first of several equally straight paths wins.
      if (f.cost < best) {
        best = f.cost;
        path.resize(depth + 1);
        for (int i = 0; i <= depth; ++i) path[i] = stack_[i].knot;
      }
      --depth;
      continue;
    }
    if (f.slot >= count) {
      --depth;
      continue;
    }
    const int slot = nextOffsets_[f.knot] + f.slot++;
    const Vector3 out = nextUnit_[slot];
    // The first step has no incoming direction and costs nothing. Going x, x, y costs 2 in all;
    // the staircase x, y, x costs 4.
    const float cost = depth == 0 ? 0.0f : f.cost + BendCost(f.unitIn, out);
    if (!(cost < best)) continue;
    // A slot stands for a knot and the step leaving it towards the end, so all that follows
    // depends only on the cost so far; an equal cost cannot win later either.
    if (memoStamp_[slot] == search_ && memoCost_[slot] <= cost) continue;
    memoStamp_[slot] = search_;
    memoCost_[slot] = cost;
    stack_[++depth] = Frame{nextKnot_[slot], 0, cost, out};
  }
  return static_cast<int>(path.size());
}

}  // namespace detail

// --- Colorizer ---------------------------------------------------------------

Colorizer::Colorizer(KnotLIst& l) : list(&l), colorIndex(l.MaxColor() + 1) {
  // The flat scans below index all four arrays by knot id.
  if (l.colors.size() != l.knots.size() || l.connections.size() != l.knots.size() ||
      l.direction.size() != l.knots.size())
    throw std::out_of_range("Colorizer: the knot list's arrays differ in length");
  graph_.Build(l.connections);
  scanner_.Bind(&graph_);
  search_.Bind(&graph_, &l.knots);
  // Comes after search_.Bind, which rejects neighbour ids out of range; Scan uses them unchecked.
  // Without judging, regions of every size are listed.
  scanner_.Scan(l.colors.data(), false, 0, regions);
}

// timeout counts attempts, not time; failed attempts use it up as well.
void Colorizer::Colorize(int timeout, int minimumLength) {
  for (int attempt = 0; attempt < timeout && !regions.empty(); ++attempt) ColorizeStep(minimumLength);
}

bool Colorizer::ColorizeStep(int minimumLength) {
  if (regions.empty()) return false;  // nothing left to lay a line in
  // A view into regions, valid only until the swap at the end.
  const auto region = regions[0];
  const int size = static_cast<int>(region.size());
  const int a = region[Random::Range(0, size)];
  const int b = region[Random::Range(0, size)];
  if (a == b) return false;
  // A path never leaves the region: in one smaller than the minimum length
  // every attempt fails at the length test, and only its two draws remain.
  if (size < minimumLength) return false;
  int* colors = list->colors.data();
  const int length = search_.Find(a, b, colors, path_, minimumLength);
  if (length == 0 || length < minimumLength || path_.empty()) return false;
  // Lines of 6 knots or fewer are dropped 19 times in 20, which favours long ones. The extra
  // random draw happens only for these lengths.
  if (length <= 6 && Random::Range(0.0f, 1.0f) < 0.95f) return false;
  for (int k : path_) colors[k] = colorIndex;
  ++colorIndex;
  // The path is painted first because the scan judges the colours as they would be. On failure,
  // setting 0 restores them exactly, since the path held only uncoloured knots, and regions is
  // untouched because the result went to candidate_.
  if (!scanner_.Scan(colors, true, minimumLength, candidate_)) {
    for (int k : path_) colors[k] = 0;
    --colorIndex;
    return false;
  }
  int* direction = list->direction.data();
  // Each knot but the last stores the way to its successor, so the connections must also list the
  // step in path direction.
  for (int i = 0; i + 1 < length; ++i) direction[path_[i]] = graph_.IndexOf(path_[i], path_[i + 1]);
  // The regions just judged are the regions after this line: links do not
  // change colours.
  std::swap(regions, candidate_);
  return true;
}

std::vector<int> Colorizer::FindShortestLineFromToWithLowestDirectionChange(int start, int end,
                                                                            const KnotLIst& list) {
  const int n = static_cast<int>(list.knots.size());
  if (start < 0 || start >= n || end < 0 || end >= n || list.colors.size() < list.knots.size())
    throw std::out_of_range("FindShortestLineFromToWithLowestDirectionChange: knot id out of range");
  detail::FlatGraph graph(list.connections);
  detail::PathSearch search;
  search.Bind(&graph, &list.knots);
  std::vector<int> path;
  search.Find(start, end, list.colors.data(), path);
  return path;
}

std::vector<std::vector<int>> Colorizer::FindShortestPathsFromTo(int start, int end, const KnotLIst& list) {
  const size_t n = list.knots.size();
  // Distances count from the end, and -1 marks knots not reached. An unreached start keeps an
  // empty list, so the result is the single path {start}.
  std::vector<int> distance(n, -1);
  std::vector<std::vector<int>> nextToEnd(n);
  distance.at(end) = 0;
  std::vector<int> queue{end};
  for (size_t head = 0; head < queue.size(); ++head) {
    const int k = queue[head];
    for (int m : list.GetNeighbours(k, 0)) {
      if (distance.at(m) == -1) {
        distance[m] = distance[k] + 1;
        nextToEnd[m].push_back(k);
        queue.push_back(m);
      } else if (distance[m] == distance[k] + 1) {
        nextToEnd[m].push_back(k);
      }
    }
  }
  return GeneratePathFromTo(start, nextToEnd);
}

// Puts position in front of every path from each next knot. The lists must lead steadily closer to
// the end, or the recursion would not stop; two next knots that both lead to the end give two
// paths.
std::vector<std::vector<int>> Colorizer::GeneratePathFromTo(int position,
                                                            const std::vector<std::vector<int>>& nextToEnd) {
  std::vector<std::vector<int>> result;
  const auto& next = nextToEnd.at(position);
  if (next.empty()) result.push_back({position});
  for (int q : next) {
    for (auto& tail : GeneratePathFromTo(q, nextToEnd)) {
      std::vector<int> path;
      path.reserve(tail.size() + 1);
      path.push_back(position);
      path.insert(path.end(), tail.begin(), tail.end());
      result.push_back(std::move(path));
    }
  }
  return result;
}

// Adds the bends in path order with the same helpers as PathSearch::Find, so both totals agree to
// the last bit. Fewer than three knots have no bend.
float Colorizer::CalculateDirectionChange(const KnotLIst& list, const std::vector<int>& path) {
  if (path.size() < 3) return 0.0f;
  float total = 0.0f;
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    const Vector3 u = detail::BendUnit(list.knots.at(path[i]) - list.knots.at(path[i - 1]));
    const Vector3 w = detail::BendUnit(list.knots.at(path[i + 1]) - list.knots.at(path[i]));
    total = total + detail::BendCost(u, w);
  }
  return total;
}

bool Colorizer::CheckRegionsOk(const KnotLIst& list, int minimumLength) {
  detail::FlatGraph graph(list.connections);
  detail::RegionScanner scanner;
  scanner.Bind(&graph);
  RegionList regions;
  if (list.colors.size() < list.connections.size())
    throw std::out_of_range("CheckRegionsOk: fewer colours than knots");
  return scanner.Scan(list.colors.data(), true, minimumLength, regions);
}

// Counts dead ends as RegionScanner::DeadEnds does, but for any region passed in, with its own
// membership marks and checked access.
int Colorizer::CalculateRegionEndPoints(const std::vector<int>& region, const KnotLIst& list) {
  std::vector<char> inside(list.connections.size(), 0);
  for (int k : region) inside.at(k) = 1;
  int ends = 0;
  for (int k : region) {
    int count = 0;
    for (int n : list.connections.at(k))
      if (list.colors.at(n) == 0 && inside.at(n)) ++count;
    if (count == 1) ++ends;
  }
  return ends;
}

}  // namespace knotwork
