#pragma once
// Adjacency lists packed into two flat arrays. Generation and the solver walk
// neighbours millions of times per puzzle; a vector of vectors costs a
// pointer chase per knot, this costs none. Built once per lattice, read-only.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace knotwork::detail {

struct FlatGraph {
  // offsets[k] .. offsets[k + 1] indexes neighbours for knot k, in the
  // knot's own adjacency order, so a position there minus offsets[k] is the
  // connection index.
  std::vector<int> offsets;
  std::vector<int> neighbours;

  FlatGraph() = default;
  explicit FlatGraph(const std::vector<std::vector<int>>& connections) { Build(connections); }

  void Build(const std::vector<std::vector<int>>& connections) {
    offsets.assign(connections.size() + 1, 0);
    size_t total = 0;
    for (size_t k = 0; k < connections.size(); ++k) {
      offsets[k] = static_cast<int>(total);
      total += connections[k].size();
    }
    offsets[connections.size()] = static_cast<int>(total);
    neighbours.clear();
    neighbours.reserve(total);
    for (const auto& row : connections) neighbours.insert(neighbours.end(), row.begin(), row.end());
  }

  int Size() const { return static_cast<int>(offsets.size()) - 1; }
  int Begin(int k) const { return offsets[k]; }
  int End(int k) const { return offsets[k + 1]; }
  int Degree(int k) const { return offsets[k + 1] - offsets[k]; }
  std::span<const int> Of(int k) const {
    return {neighbours.data() + offsets[k], static_cast<size_t>(Degree(k))};
  }
  // Connection index of the first occurrence of `to` in the list of `from`; -1 when absent.
  int IndexOf(int from, int to) const {
    for (int e = offsets[from]; e < offsets[from + 1]; ++e)
      if (neighbours[e] == to) return e - offsets[from];
    return -1;
  }
};

// Per-knot marks that are "cleared" by bumping a generation counter instead of
// touching every entry.
class StampSet {
 public:
  void Resize(size_t n) { marks_.assign(n, 0); current_ = 1; }
  void Clear() {
    if (++current_ == 0) {  // wrapped: really clear once every 4 billion uses
      std::fill(marks_.begin(), marks_.end(), 0);
      current_ = 1;
    }
  }
  bool Has(int k) const { return marks_[k] == current_; }
  void Add(int k) { marks_[k] = current_; }

 private:
  std::vector<uint32_t> marks_;
  uint32_t current_ = 1;
};

}  // namespace knotwork::detail
