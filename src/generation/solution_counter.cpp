#include "generation/solution_counter.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace knotwork {
namespace {

// Grows `region` from `frontier` over the knots of `usable`, ring by ring,
// until it stops growing, or — with `stop` — until it reaches a knot of
// `stop` (then true). Bit sets of `width` words.
// `Width` is a compile-time constant for the sizes levels use, so the word
// loops unroll, or a plain int for larger boards.
template <typename Width>
bool GrowRegion(Width width, const uint64_t* neighbours, uint64_t* region, uint64_t* frontier, const uint64_t* usable,
                const uint64_t* stop, uint64_t* next) {
  const int W = width;
  // Fixed widths keep the scratch words on the stack, where they stay in
  // registers; only the open-ended width needs the caller's buffer.
  uint64_t local[4];
  if constexpr (!std::is_same_v<Width, int>) {
    static_assert(Width::value <= 4, "fixed widths fit the stack words");
    next = local;
  }
  while (true) {
    for (int w = 0; w < W; ++w) next[w] = 0;
    for (int w = 0; w < W; ++w) {
      uint64_t bits = frontier[w];
      while (bits) {
        const int k = (w << 6) + __builtin_ctzll(bits);
        bits &= bits - 1;
        const uint64_t* nk = neighbours + static_cast<size_t>(k) * W;
        for (int v = 0; v < W; ++v) next[v] |= nk[v];
      }
    }
    uint64_t grew = 0, hit = 0;
    for (int w = 0; w < W; ++w) {
      const uint64_t fresh = next[w] & usable[w] & ~region[w];
      frontier[w] = fresh;
      region[w] |= fresh;
      grew |= fresh;
      if (stop) hit |= fresh & stop[w];
    }
    if (hit) return true;
    if (!grew) return false;
  }
}

template <int N>
using Words = std::integral_constant<int, N>;

}  // namespace

bool SolutionCounter::Grow(uint64_t* region, const uint64_t* usable, const uint64_t* stop) {
  const uint64_t* nb = neighbourBits_.data();
  switch (words_) {
    case 1: return GrowRegion(Words<1>{}, nb, region, frontier_.data(), usable, stop, next_.data());
    case 2: return GrowRegion(Words<2>{}, nb, region, frontier_.data(), usable, stop, next_.data());
    case 3: return GrowRegion(Words<3>{}, nb, region, frontier_.data(), usable, stop, next_.data());
    case 4: return GrowRegion(Words<4>{}, nb, region, frontier_.data(), usable, stop, next_.data());
    default: return GrowRegion(words_, nb, region, frontier_.data(), usable, stop, next_.data());
  }
}

// --- Memo ----------------------------------------------------------------------

namespace {
constexpr size_t kWays = 4;
constexpr size_t kFirstEntries = 1024;

uint64_t HashKey(int colour, const uint64_t* key, int words) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(colour) * 0xD6E8FEB86659FD93ull;
  for (int w = 0; w < words; ++w) h = (h ^ key[w]) * 0xBF58476D1CE4E5B9ull, h ^= h >> 31;
  return h;
}
}  // namespace

void SolutionCounter::Memo::Reset(int words, size_t budgetBytes) {
  words_ = words;
  stride_ = static_cast<size_t>(words) + 1;
  // Whole sets of four, at least one set, so even a tiny budget works. The
  // last doubling holds the old table next to the new one: two thirds of the
  // budget for the table keeps both within it.
  maxEntries_ = std::max(kWays, budgetBytes / 3 * 2 / (stride_ * sizeof(uint64_t)) / kWays * kWays);
  entries_ = 0;
  used_ = 0;
  table_.clear();
  table_.shrink_to_fit();
}

void SolutionCounter::Memo::Clear() {
  std::fill(table_.begin(), table_.end(), 0);
  used_ = 0;
}

size_t SolutionCounter::Memo::Slot(int colour, const uint64_t* key) const {
  return static_cast<size_t>(HashKey(colour, key, words_) % (entries_ / kWays)) * kWays;
}

long long SolutionCounter::Memo::Find(int colour, const uint64_t* key) const {
  if (entries_ == 0) return -1;
  const size_t first = Slot(colour, key);
  for (size_t s = first; s < first + kWays; ++s) {
    const uint64_t* e = &table_[s * stride_];
    if (e[0] == 0 || static_cast<int>(e[0] >> 32) != colour) continue;
    if (std::equal(key, key + words_, e + 1)) return static_cast<long long>(e[0] & 0xFFFFFFFFu) - 1;
  }
  return -1;
}

void SolutionCounter::Memo::Grow() {
  std::vector<uint64_t> old;
  old.swap(table_);
  const size_t oldEntries = entries_;
  entries_ = std::min(maxEntries_, std::max(kFirstEntries, entries_ * 2));
  table_.assign(entries_ * stride_, 0);
  used_ = 0;
  for (size_t s = 0; s < oldEntries; ++s) {
    const uint64_t* e = &old[s * stride_];
    if (e[0] != 0) Insert(static_cast<int>(e[0] >> 32), e + 1, e[0] & 0xFFFFFFFFu);
  }
}

void SolutionCounter::Memo::Store(int colour, const uint64_t* key, long long count) {
  // Counts are stored plus one, so 0 marks an empty slot; the caller caps
  // them at the limit, which fits 31 bits.
  if (entries_ < maxEntries_ && (entries_ == 0 || used_ * 2 >= entries_)) Grow();
  Insert(colour, key, static_cast<uint64_t>(count + 1));
}

void SolutionCounter::Memo::Insert(int colour, const uint64_t* key, uint64_t stored) {
  const size_t first = Slot(colour, key);
  size_t victim = first;
  for (size_t s = first; s < first + kWays; ++s) {
    const uint64_t* e = &table_[s * stride_];
    if (e[0] == 0) {
      victim = s;
      ++used_;
      break;
    }
    if ((e[0] >> 32) > (table_[victim * stride_] >> 32)) victim = s;
  }
  uint64_t* e = &table_[victim * stride_];
  e[0] = static_cast<uint64_t>(colour) << 32 | stored;
  std::copy(key, key + words_, e + 1);
}

// --- Set-up --------------------------------------------------------------------

SolutionCounter::SolutionCounter(const MinimalBoard& board, bool OnlyShortest, const KnotLIst* hint,
                                 size_t memoBytes)
    : rules_(OnlyShortest) {
  // The solver's own checks, so both accept and refuse the same boards.
  { Solver check(board, OnlyShortest); }
  // What the proof of equal counts assumes: every connection listed once at
  // each of its two knots, and distinct ends.
  {
    const int n = static_cast<int>(board.connections.size());
    std::vector<int> seen(n, -1);
    for (int k = 0; k < n; ++k)
      for (int m : board.connections[k]) {
        if (m == k) throw UnsupportedBoard("SolutionCounter: knot " + std::to_string(k) + " is its own neighbour");
        if (seen[m] == k)
          throw UnsupportedBoard("SolutionCounter: knot " + std::to_string(k) + " lists neighbour " +
                                 std::to_string(m) + " twice");
        seen[m] = k;
      }
    detail::FlatGraph g(board.connections);
    for (int k = 0; k < n; ++k)
      for (int m : g.Of(k))
        if (g.IndexOf(m, k) < 0)
          throw UnsupportedBoard("SolutionCounter: knot " + std::to_string(k) + " lists " + std::to_string(m) +
                                 " as a neighbour but not the other way round");
    std::vector<char> end(n, 0);
    for (const auto& p : board.colorPoints)
      for (int k : {p.x, p.y}) {
        if (end[k]) throw UnsupportedBoard("SolutionCounter: knot " + std::to_string(k) + " is an end twice");
        end[k] = 1;
      }
  }
  graph_.Build(board.connections);
  const int n = graph_.Size();
  colours_ = static_cast<int>(board.colorPoints.size());
  start_.assign(colours_ + 2, -1);
  target_.assign(colours_ + 2, -1);
  colors_.assign(n, 0);
  for (int c = 1; c <= colours_; ++c) {
    start_[c] = board.colorPoints[c - 1].x;
    target_[c] = board.colorPoints[c - 1].y;
    colors_[start_[c]] = c;
    colors_[target_[c]] = c;
  }
  free_.assign(n, 0);
  for (int k = 0; k < n; ++k) free_[k] = graph_.Degree(k) + (colors_[k] != 0 ? 1 : 0);
  lowNeighbours_.assign(n, 0);
  lastingLow_.assign(n, 0);
  isTarget_.assign(n, 0);
  for (int c = 1; c <= colours_; ++c) isTarget_[target_[c]] = 1;
  closed_.assign((n + 63) / 64, 0);
  closedBase_.assign((n + 63) / 64, 0);
  released_.assign(static_cast<size_t>(graph_.neighbours.size()) + 1, 0);
  for (int k = 0; k < n; ++k)
    if (free_[k] < 2) MarkLow(k, +1);
  words_ = (n + 63) / 64;
  freeBits_.assign(words_, 0);
  for (int k = 0; k < n; ++k)
    if (colors_[k] == 0) SetFree(k, true);
  neighbourBits_.assign(static_cast<size_t>(n) * words_, 0);
  for (int k = 0; k < n; ++k)
    for (int m : graph_.Of(k)) neighbourBits_[static_cast<size_t>(k) * words_ + (m >> 6)] |= uint64_t{1} << (m & 63);
  for (auto* v : {&frontier_, &next_, &seeds_, &goals_}) v->assign(words_, 0);
  occupied_.assign((n + 63) / 64, 0);
  lineNear_.assign(static_cast<size_t>(colours_ + 2) * words_, 0);
  lineNearCount_.assign(static_cast<size_t>(colours_ + 2) * n, 0);
  for (auto* v : {&region_, &usable_, &cutRegion_, &cutFront_, &cutGrown_}) v->assign(words_, 0);
  for (auto* v : {&disc_, &low_, &subtreeEnd_, &treeParent_}) v->assign(n, 0);
  ringBits_.assign(static_cast<size_t>(n) * words_, 0);
  for (int k = 0; k < n; ++k) {
    uint64_t* ring = &ringBits_[static_cast<size_t>(k) * words_];
    for (int m : graph_.Of(k)) {
      ring[m >> 6] |= uint64_t{1} << (m & 63);
      for (int q : graph_.Of(m)) ring[q >> 6] |= uint64_t{1} << (q & 63);
    }
    ring[k >> 6] &= ~(uint64_t{1} << (k & 63));
  }
  laterEndNear_.assign(n, 0);
  for (int k = 0; k < n; ++k)
    for (int m : graph_.Of(k))
      if (colors_[m] != 0) laterEndNear_[k] = std::max(laterEndNear_[k], colors_[m]);
  memo_.Reset(words_, memoBytes);
  active_.assign(colours_ + 2, 1);
  endsAdjacent_.assign(colours_ + 2, 0);
  for (int c = 1; c <= colours_; ++c)
    endsAdjacent_[c] = (neighbourBits_[static_cast<size_t>(start_[c]) * words_ + (target_[c] >> 6)] >> (target_[c] & 63)) & 1;
  // The hint only orders the search; anything unusable in it is ignored.
  if (hint && hint->direction.size() == static_cast<size_t>(n) && hint->connections.size() == static_cast<size_t>(n)) {
    hint_.assign(n, -1);
    for (int k = 0; k < n; ++k) {
      const int d = hint->direction[k];
      if (d >= 0 && static_cast<size_t>(d) < hint->connections[k].size()) hint_[k] = hint->connections[k][d];
    }
  }
}

// Entering a knot lowers its neighbours' free counts. A knot whose count
// falls below 2 ("low") forbids every step onto its neighbours (the
// free-connection test). Counts only fall deeper in the search, and a low
// knot stops being low only by being entered itself: as a target end, or,
// uncoloured, by the line whose head is next to it (no other line can get
// next to it: its other neighbours are entered, and stepping onto the last
// one is forbidden). So the neighbours of every other low knot are closed to
// all lines for good, and the ways between ends are searched without them.
void SolutionCounter::MarkLow(int n, int delta) {
  const bool lasting = !isTarget_[n];
  for (int e = graph_.offsets[n]; e < graph_.offsets[n + 1]; ++e) {
    const int m = graph_.neighbours[e];
    lowNeighbours_[m] += delta;
    if (!lasting) continue;
    const int before = lastingLow_[m];
    lastingLow_[m] = before + delta;
    if (before == 0 || before + delta == 0) closedBase_[m >> 6] ^= uint64_t{1} << (m & 63);
  }
}

void SolutionCounter::Enter(int k) {
  if (free_[k] < 2) MarkLow(k, -1);  // entered knots carry 10 more
  free_[k] += 10;
  for (int e = graph_.offsets[k]; e < graph_.offsets[k + 1]; ++e) {
    const int n = graph_.neighbours[e];
    if (--free_[n] == 1) MarkLow(n, +1);
  }
  occupied_[k >> 6] |= uint64_t{1} << (k & 63);
}

void SolutionCounter::Leave(int k) {
  for (int e = graph_.offsets[k + 1] - 1; e >= graph_.offsets[k]; --e) {
    const int n = graph_.neighbours[e];
    if (free_[n]++ == 1) MarkLow(n, -1);
  }
  free_[k] -= 10;
  if (free_[k] < 2) MarkLow(k, +1);
  occupied_[k >> 6] &= ~(uint64_t{1} << (k & 63));
}

int SolutionCounter::OpenKnots() const {
  int open = 0;
  for (uint64_t w : freeBits_) open += __builtin_popcountll(w);
  return open;
}

bool SolutionCounter::FreeOk(int k) const { return lowNeighbours_[k] == 0; }

void SolutionCounter::SetFree(int k, bool free) {
  if (free)
    freeBits_[k >> 6] |= uint64_t{1} << (k & 63);
  else
    freeBits_[k >> 6] &= ~(uint64_t{1} << (k & 63));
}

// The knots no line can ever enter from here on, as a bit set in closed_:
// those next to a lasting low knot, unless that knot may still be entered
// by the head.
void SolutionCounter::ComputeClosed(int head) {
  const int W = words_;
  for (int w = 0; w < W; ++w) closed_[w] = closedBase_[w];
  releasedCount_ = 0;
  for (int e = graph_.offsets[head]; e < graph_.offsets[head + 1]; ++e) {
    const int r = graph_.neighbours[e];
    if (colors_[r] != 0 || free_[r] >= 2) continue;
    for (int f = graph_.offsets[r]; f < graph_.offsets[r + 1]; ++f) {
      const int m = graph_.neighbours[f];
      if (--lastingLow_[m] == 0) closed_[m >> 6] &= ~(uint64_t{1} << (m & 63));
      released_[releasedCount_++] = m;
    }
  }
  for (int i = 0; i < releasedCount_; ++i) ++lastingLow_[released_[i]];
}

// Is there a way from a to b over uncoloured knots (or are they neighbours)?
// Components are flooded over bit sets, each once per question round: most
// colours' ends border the same big region.
bool SolutionCounter::Connected(int a, int b) {
  const int W = words_;
  const uint64_t* na = &neighbourBits_[static_cast<size_t>(a) * W];
  const uint64_t* nbB = &neighbourBits_[static_cast<size_t>(b) * W];
  if ((na[b >> 6] >> (b & 63)) & 1) return true;
  bool goal = false;
  for (int w = 0; w < W; ++w) {
    seeds_[w] = na[w] & freeBits_[w] & ~closed_[w];
    goals_[w] = nbB[w] & freeBits_[w] & ~closed_[w];
    goal |= goals_[w] != 0;
  }
  if (!goal) return false;
  while (true) {
    // Seeds inside components already flooded.
    for (int c = 0; c < components_; ++c) {
      const uint64_t* comp = &components_bits_[static_cast<size_t>(c) * W];
      bool touches = false, hits = false;
      for (int w = 0; w < W; ++w) {
        touches |= (seeds_[w] & comp[w]) != 0;
        hits |= (goals_[w] & comp[w]) != 0;
      }
      if (!touches) continue;
      if (hits) return true;
      for (int w = 0; w < W; ++w) seeds_[w] &= ~comp[w];
    }
    int seed = -1;
    for (int w = 0; w < W && seed < 0; ++w)
      if (seeds_[w]) seed = (w << 6) + __builtin_ctzll(seeds_[w]);
    if (seed < 0) return false;
    FloodComponent(seed);
  }
}

// Every colour from c on can still reach its target through knots a line
// may enter: colour c from `at`, the others from their start ends. A line
// only ever steps onto such knots (or onto its target), so a colour cut off
// here is cut off in every continuation. Leaves in good_ the knots from
// which colour c's target can be reached.
bool SolutionCounter::Routable(int c, int at) {
  components_ = 0;
  ComputeClosed(at);
  if (!LineCanFinish(c, at)) return false;
  for (int cc = c + 1; cc <= colours_; ++cc)
    if (active_[cc] && !Connected(start_[cc], target_[cc])) return false;
  return true;
}

// Can colour c's line still get from its head to its target? Under the rule
// the rest of the line never touches the line so far: its first knot may
// border only the head, every later one none of the line's knots. Without
// the rule it is plain connectivity. Needs closed_ computed for `head`.
bool SolutionCounter::LineCanFinish(int c, int head) {
  const int W = words_;
  const int e = target_[c];
  const uint64_t* nh = &neighbourBits_[static_cast<size_t>(head) * W];
  if ((nh[e >> 6] >> (e & 63)) & 1) return true;
  const uint64_t* ne = &neighbourBits_[static_cast<size_t>(e) * W];
  uint64_t* region = region_.data();
  uint64_t* usable = usable_.data();
  const uint64_t* near = &lineNear_[static_cast<size_t>(c) * W];
  const uint16_t* nearCount = &lineNearCount_[static_cast<size_t>(c) * graph_.Size()];
  bool any = false;
  for (int w = 0; w < W; ++w) {
    usable[w] = freeBits_[w] & ~closed_[w];
    if (rules_) usable[w] &= ~near[w];
    region[w] = 0;
  }
  for (int f = graph_.offsets[head]; f < graph_.offsets[head + 1]; ++f) {
    const int m = graph_.neighbours[f];
    if (colors_[m] != 0 || ((closed_[m >> 6] >> (m & 63)) & 1)) continue;
    // Next to the head only (the head itself is on the line).
    if (rules_ && nearCount[m] != headMultiplicity(head, m)) continue;
    region[m >> 6] |= uint64_t{1} << (m & 63);
    any = true;
  }
  if (!any) return false;
  for (int w = 0; w < W; ++w) {
    frontier_[w] = region[w];
    if (region[w] & ne[w]) return true;
  }
  return Grow(region, usable, ne);
}

int SolutionCounter::headMultiplicity(int head, int m) const {
  int times = 0;
  for (int f = graph_.offsets[head]; f < graph_.offsets[head + 1]; ++f) times += graph_.neighbours[f] == m;
  return times;
}

// The line of the current colour gains or loses knot k: its neighbours are
// then next to the line.
void SolutionCounter::NearLine(int c, int k, int delta) {
  uint16_t* count = &lineNearCount_[static_cast<size_t>(c) * graph_.Size()];
  uint64_t* near = &lineNear_[static_cast<size_t>(c) * words_];
  for (int f = graph_.offsets[k]; f < graph_.offsets[k + 1]; ++f) {
    const int m = graph_.neighbours[f];
    const int before = count[m];
    count[m] = static_cast<uint16_t>(before + delta);
    if (before == 0 || before + delta == 0) near[m >> 6] ^= uint64_t{1} << (m & 63);
  }
}

// Floods the component of `seed` into a new entry of components_bits_.
const uint64_t* SolutionCounter::FloodComponent(int seed) {
  const int W = words_;
  if (static_cast<size_t>(components_ + 1) * W > components_bits_.size())
    components_bits_.resize(static_cast<size_t>(components_ + 1) * W);
  uint64_t* comp = &components_bits_[static_cast<size_t>(components_) * W];
  for (int w = 0; w < W; ++w) comp[w] = frontier_[w] = 0;
  comp[seed >> 6] = frontier_[seed >> 6] = uint64_t{1} << (seed & 63);
  Flood(comp);
  ++components_;
  return comp;
}

// Grows `region` from frontier_ over enterable knots until it stops.
void SolutionCounter::Flood(uint64_t* region) {
  uint64_t* usable = usable_.data();
  for (int w = 0; w < words_; ++w) usable[w] = freeBits_[w] & ~closed_[w];
  Grow(region, usable, nullptr);
}

// Could stepping onto t (already marked entered) cut a way that the last
// full check relied on? Only if t is next to an end of a later colour, or
// its uncoloured neighbours are not joined to each other around it. Every
// other step keeps each region in one piece, so the last check's verdict
// for the later colours stands and the current colour needs only that t
// lay in a region leading to its target.
bool SolutionCounter::MayCut(int c, int t) {
  if (laterEndNear_[t] > c) return true;
  return SplitsAround(t);
}

// Are t's open neighbours not joined to each other within two steps of t?
bool SolutionCounter::SplitsAround(int t) {
  const int W = words_;
  const uint64_t* nt = &neighbourBits_[static_cast<size_t>(t) * W];
  const uint64_t* ring = &ringBits_[static_cast<size_t>(t) * W];
  // The uncoloured neighbours, joined through uncoloured knots at most two
  // steps from t (its ring).
  int first = -1, count = 0;
  for (int w = 0; w < W; ++w) {
    const uint64_t bits = nt[w] & freeBits_[w];
    count += __builtin_popcountll(bits);
    if (first < 0 && bits) first = (w << 6) + __builtin_ctzll(bits);
  }
  if (count <= 1) return false;
  uint64_t* region = cutRegion_.data();
  uint64_t* front = cutFront_.data();
  uint64_t* grown = cutGrown_.data();
  for (int w = 0; w < W; ++w) region[w] = front[w] = 0;
  region[first >> 6] = front[first >> 6] = uint64_t{1} << (first & 63);
  while (true) {
    for (int w = 0; w < W; ++w) grown[w] = 0;
    for (int w = 0; w < W; ++w) {
      uint64_t bits = front[w];
      while (bits) {
        const int k = (w << 6) + __builtin_ctzll(bits);
        bits &= bits - 1;
        const uint64_t* nk = &neighbourBits_[static_cast<size_t>(k) * W];
        for (int v = 0; v < W; ++v) grown[v] |= nk[v];
      }
    }
    bool grew = false, all = true;
    for (int w = 0; w < W; ++w) {
      const uint64_t fresh = grown[w] & ring[w] & freeBits_[w] & ~region[w];
      front[w] = fresh;
      region[w] |= fresh;
      grew |= fresh != 0;
      all &= (nt[w] & freeBits_[w] & ~region[w]) == 0;
    }
    if (all) return false;
    if (!grew) return true;
  }
}

// After colour c has stepped onto its target: would the search of the
// following colours ask the rule anything?
bool SolutionCounter::FollowingColoursAskTheRule(int c) {
  if (!rules_) return false;
  bool asks = false;
  const size_t base = chain_.size();
  for (int cc = c + 1; cc <= colours_ && !asks; ++cc) {
    if (!active_[cc]) {
      // A colour of another region (see Route). Ends apart: it asks the
      // rule if its start can move, and if it cannot it never will, so no
      // count depends on the answer. Ends side by side: a colour cut off
      // from every open knot, routed in its one step.
      if (!endsAdjacent_[cc]) {
        asks = true;
        break;
      }
      continue;
    }
    const int s = start_[cc];
    bool targetNext = false;
    for (int e = graph_.offsets[s]; e < graph_.offsets[s + 1]; ++e) {
      const int u = graph_.neighbours[e];
      if (colors_[u] == 0 && FreeOk(u)) {
        asks = true;
        break;
      }
      if (u == target_[cc]) targetNext = true;
    }
    if (asks || !targetNext) break;
    // The colour is routed in one step; the search goes on with the next.
    Enter(target_[cc]);
    chain_.push_back(target_[cc]);
  }
  while (chain_.size() > base) {
    Leave(chain_.back());
    chain_.pop_back();
  }
  return asks;
}

// The colours still to route fall apart into groups that share no open
// knot: a line only ever enters open knots next to its start's region, and
// entering one changes only the counts of its own neighbours, which lie in
// the same region or are closed for good. So each group's count is found on
// its own and the counts multiply, instead of every way of one group being
// tried again with every way of the others. What a group's count depends on
// is its region and its first colour: that is the memo's key, so the same
// region left by different lines elsewhere is counted once.
//
// The one link between groups is the rule's memory (FollowingColoursAskTheRule),
// which looks at the next colours in order whatever group they are in. It
// is settled without them for every colour whose ends are apart; a board
// where a group holds a colour with neighbouring ends is not split.
long long SolutionCounter::Route(int c) {
  while (c <= colours_ && !active_[c]) ++c;
  if (c > colours_) return 1;
  const int W = words_;
  // The open regions next to the ends of the colours still to route.
  std::vector<int> colours, group;
  std::vector<uint64_t> regions;
  std::vector<int> parent;
  auto root = [&parent](int r) {
    while (parent[r] != r) r = parent[r] = parent[parent[r]];
    return r;
  };
  for (int cc = c; cc <= colours_; ++cc) {
    if (!active_[cc]) continue;
    int first = -1;
    for (int end : {start_[cc], target_[cc]})
      for (int f = graph_.offsets[end]; f < graph_.offsets[end + 1]; ++f) {
        const int m = graph_.neighbours[f];
        if (!((freeBits_[m >> 6] >> (m & 63)) & 1)) continue;
        int id = -1;
        for (size_t r = 0; r < parent.size() && id < 0; ++r)
          if ((regions[r * W + (m >> 6)] >> (m & 63)) & 1) id = static_cast<int>(r);
        if (id < 0) {
          id = static_cast<int>(parent.size());
          parent.push_back(id);
          regions.resize(regions.size() + W, 0);
          uint64_t* region = &regions[static_cast<size_t>(id) * W];
          for (int w = 0; w < W; ++w) frontier_[w] = 0;
          region[m >> 6] = frontier_[m >> 6] = uint64_t{1} << (m & 63);
          Grow(region, freeBits_.data(), nullptr);
        }
        const int a = root(id);
        if (first < 0) {
          first = a;
        } else if (a != first) {
          parent[std::max(a, first)] = std::min(a, first);
          first = std::min(a, first);
        }
      }
    if (first < 0) {
      // Nothing open next to either end: only the step from end to end is
      // left, now and later.
      if (!endsAdjacent_[cc]) return 0;
      continue;
    }
    colours.push_back(cc);
    group.push_back(first);
  }
  if (colours.empty()) return 1;
  bool split = false, mixed = false;
  for (size_t i = 0; i < colours.size(); ++i) {
    group[i] = root(group[i]);
    split |= group[i] != group[0];
    mixed |= endsAdjacent_[colours[i]] != 0;
  }
  std::vector<uint64_t> key(W, 0);
  for (size_t r = 0; r < parent.size(); ++r)
    for (int w = 0; w < W; ++w) key[w] |= regions[r * W + w];
  const int first = colours[0];
  if (const long long known = memo_.Find(first, key.data()); known >= 0) return known;
  // Colours cut off from every open knot (their one step is theirs) leave
  // the active set while the others are counted.
  std::vector<int> parked;
  for (size_t i = 0, cc = c; cc <= static_cast<size_t>(colours_); ++cc) {
    if (i < colours.size() && colours[i] == static_cast<int>(cc)) {
      ++i;
    } else if (active_[cc]) {
      active_[cc] = 0;
      parked.push_back(static_cast<int>(cc));
    }
  }
  long long found = 0;
  if (split && !mixed) {
    found = 1;
    std::vector<int> groups(group);
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    for (int g : groups) {
      int lead = -1;
      for (size_t i = 0; i < colours.size(); ++i) {
        active_[colours[i]] = group[i] == g;
        if (group[i] == g && lead < 0) lead = colours[i];
      }
      const long long count = Route(lead);
      found = std::min(limit_, found * count);
      if (found == 0 || gaveUp_) break;
    }
    for (int cc : colours) active_[cc] = 1;
  } else {
    NearLine(first, start_[first], +1);
    if (Routable(first, start_[first]) && !SharedBottleneck(first, start_[first], key.data())) found = Extend(first, start_[first], false);
    NearLine(first, start_[first], -1);
    found = std::min(found, limit_);
  }
  for (int cc : parked) active_[cc] = 1;
  // A search cut short by the step bound knows no count.
  if (!gaveUp_) memo_.Store(first, key.data(), found);
  return found;
}

// Does some open knot lie on every way of two colours at once? Then they
// cannot both be routed. A knot is on every way of a colour when its ends
// have a single open neighbour, or when taking the knot out leaves the open
// neighbours of one end and those of the other in different pieces; the
// pieces come from one depth-first numbering of the region (low points, as
// for cut knots). Needs closed_ as Routable left it.
bool SolutionCounter::SharedBottleneck(int first, int head, const uint64_t* region) {
  const int W = words_;
  uint64_t* usable = usable_.data();
  for (int w = 0; w < W; ++w) usable[w] = freeBits_[w] & ~closed_[w] & region[w];
  auto open = [usable](int k) { return ((usable[k >> 6] >> (k & 63)) & 1) != 0; };
  const int* nb = graph_.neighbours.data();
  const int* off = graph_.offsets.data();
  // Depth-first numbering, without recursion: discovery time, low point,
  // end of subtree, tree parent; cut knots noted as their children finish.
  int time = 0;
  dfsStack_.clear();
  cuts_.clear();
  for (int w = 0; w < W; ++w)
    for (uint64_t bits = usable[w]; bits; bits &= bits - 1) disc_[(w << 6) + __builtin_ctzll(bits)] = -1;
  for (int w = 0; w < W; ++w)
    for (uint64_t bits = usable[w]; bits; bits &= bits - 1) {
      const int r = (w << 6) + __builtin_ctzll(bits);
      if (disc_[r] >= 0) continue;
      disc_[r] = low_[r] = time++;
      treeParent_[r] = -1;
      int rootChildren = 0;
      dfsStack_.push_back({r, off[r]});
      while (!dfsStack_.empty()) {
        auto& [v, e] = dfsStack_.back();
        if (e < off[v + 1]) {
          const int u = nb[e++];
          if (!open(u)) continue;
          if (disc_[u] < 0) {
            treeParent_[u] = v;
            disc_[u] = low_[u] = time++;
            dfsStack_.push_back({u, off[u]});
          } else if (u != treeParent_[v]) {
            low_[v] = std::min(low_[v], disc_[u]);
          }
        } else {
          const int done = v;
          dfsStack_.pop_back();
          subtreeEnd_[done] = time;
          const int p = treeParent_[done];
          if (p < 0) continue;
          low_[p] = std::min(low_[p], low_[done]);
          if (p == r) {
            if (++rootChildren == 2) cuts_.push_back(r);
          } else if (low_[done] >= disc_[p] && (cuts_.empty() || cuts_.back() != p)) {
            cuts_.push_back(p);
          }
        }
      }
    }
  // The piece of x once v is taken out: the child subtree holding x if that
  // subtree hangs on v alone, else the rest (-1).
  auto piece = [&](int v, int x) {
    for (int e = off[v]; e < off[v + 1]; ++e) {
      const int c = nb[e];
      if (open(c) && treeParent_[c] == v && low_[c] >= disc_[v] && disc_[c] <= disc_[x] && disc_[x] < subtreeEnd_[c])
        return c;
    }
    return -1;
  };
  needs_.clear();  // (knot, colour) pairs
  auto need = [&](int k, int cc) {
    for (const auto& [knot, colour] : needs_)
      if (knot == k && colour != cc) return true;
    needs_.push_back({k, cc});
    return false;
  };
  for (int cc = first; cc <= colours_; ++cc) {
    if (!active_[cc] || endsAdjacent_[cc]) continue;
    // The colour being routed goes on from its head.
    const int s = cc == first ? head : start_[cc], t = target_[cc];
    if (cc == first && ((neighbourBits_[static_cast<size_t>(s) * W + (t >> 6)] >> (t & 63)) & 1)) continue;
    // Single open neighbours.
    for (int end : {s, t}) {
      int only = -1, count = 0;
      for (int e = off[end]; e < off[end + 1]; ++e)
        if (open(nb[e])) only = nb[e], ++count;
      if (count == 1 && need(only, cc)) return true;
    }
    // A cut knot can only separate the ends if the open neighbours of one
    // of them all lie below it in the depth-first tree (or it is one of them).
    int loS = time, hiS = -1, loT = time, hiT = -1;
    for (int e = off[s]; e < off[s + 1]; ++e)
      if (open(nb[e])) loS = std::min(loS, disc_[nb[e]]), hiS = std::max(hiS, disc_[nb[e]]);
    for (int e = off[t]; e < off[t + 1]; ++e)
      if (open(nb[e])) loT = std::min(loT, disc_[nb[e]]), hiT = std::max(hiT, disc_[nb[e]]);
    if (hiS < 0 || hiT < 0) continue;  // cut off already: the connectivity checks see to it
    for (int v : cuts_) {
      const int dv = disc_[v], ev = subtreeEnd_[v];
      const bool below = (dv <= loS && hiS < ev) || (dv <= loT && hiT < ev);
      if (!below) continue;
      // Pieces of the start's open neighbours; does one of the target's share one?
      bool shared = false, any = false;
      for (int e = off[s]; e < off[s + 1] && !shared; ++e) {
        const int a = nb[e];
        if (!open(a) || a == v) continue;
        any = true;
        const int pa = piece(v, a);
        for (int f = off[t]; f < off[t + 1] && !shared; ++f) {
          const int b = nb[f];
          if (open(b) && b != v && piece(v, b) == pa) shared = true;
        }
      }
      if ((!shared || !any) && need(v, cc)) return true;
    }
  }
  return false;
}

// Giving up unwinds the search the way reaching the limit does: every
// caller undoes its step and returns.
bool SolutionCounter::OutOfSteps() {
  if (maxSteps > 0 && steps >= maxSteps) gaveUp_ = true;
  return gaveUp_;
}

long long SolutionCounter::Extend(int c, int k, bool entered) {
  if (OutOfSteps()) return limit_;
  ++steps;
  const int target = target_[c];
  const int* nb = graph_.neighbours.data();
  const int begin = graph_.offsets[k], end = graph_.offsets[k + 1];
  // An entered knot next to the target: before the target only the target,
  // after it only if the following colours would ask the rule.
  int firstTarget = -1;
  if (rules_ && entered)
    for (int e = begin; e < end; ++e)
      if (nb[e] == target) {
        firstTarget = e;
        break;
      }
  int mayPass = -1;  // not known yet
  // Which solutions exist does not depend on the order moves are tried in,
  // so the hinted solution's own step goes first: a second solution is then
  // usually a small change of the first one, found right after it.
  int order[kMaxDegree];
  const int degree = end - begin;
  int count = 0;
  if (degree <= kMaxDegree) {
    const int preferred = hint_.empty() ? -1 : hint_[k];
    for (int e = begin; e < end; ++e)
      if (nb[e] == preferred) {
        order[count++] = e;
        break;
      }
    for (int e = begin; e < end; ++e)
      if (count == 0 || e != order[0]) order[count++] = e;
  }
  long long found = 0;
  for (int i = 0; i < degree; ++i) {
    const int e = degree <= kMaxDegree ? order[i] : begin + i;
    const int t = nb[e];
    if (colors_[t] != 0) {
      if (t != target) continue;
      Enter(t);
      found += Route(c + 1);
      Leave(t);
      if (found >= limit_) return limit_;
      continue;
    }
    if (!FreeOk(t)) continue;
    if (rules_) {
      if (firstTarget != -1) {
        if (e < firstTarget) continue;
        if (mayPass < 0) {
          Enter(target);
          mayPass = FollowingColoursAskTheRule(c) ? 1 : 0;
          Leave(target);
        }
        if (mayPass == 0) continue;
      }
      // The line may touch itself only where it came from.
      int touching = 0;
      for (int f = graph_.offsets[t]; f < graph_.offsets[t + 1]; ++f) {
        const int y = nb[f];
        if (y != target && colors_[y] == c) ++touching;
      }
      if (touching != 1) continue;
    }
    Enter(t);
    colors_[t] = c;
    SetFree(t, false);
    NearLine(c, t, +1);
    components_ = 0;
    ComputeClosed(t);
    if (LineCanFinish(c, t)) {
      bool later = true;
      if (MayCut(c, t)) {
        for (int cc = c + 1; cc <= colours_ && later; ++cc)
          later = !active_[cc] || Connected(start_[cc], target_[cc]);
        // Only a step that may split the open knots around it makes new
        // cut knots. The check walks every open knot: on small open regions
        // that costs more than it saves (up to twice as slow on size 5
        // cubes), on large ones it cuts the search up to tenfold (12 x 12
        // planes).
        if (later && SplitsAround(t) && OpenKnots() >= bottleneckOpenKnots)
          later = !SharedBottleneck(c, t, freeBits_.data());
      }
      if (later) found += Extend(c, t, true);
    }
    NearLine(c, t, -1);
    SetFree(t, true);
    colors_[t] = 0;
    Leave(t);
    if (found >= limit_) return limit_;
  }
  return found;
}

int SolutionCounter::CountUpTo(int limit) {
  steps = 0;
  gaveUp_ = false;
  limit_ = std::max(limit, 0);
  memo_.Clear();
  if (limit_ == 0) return 0;
  const long long count = std::min(Route(1), limit_);
  return gaveUp_ ? -1 : static_cast<int>(count);
}

}  // namespace knotwork
