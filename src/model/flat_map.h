#pragma once
// A small open-addressing hash map for the object stream's id tables: one
// allocation for the whole table instead of one per entry, which is most of
// the cost of reading or writing a level otherwise. Keys are ints or
// pointers; no removal.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace knotwork::detail {

template <typename Key, typename Value>
class FlatMap {
 public:
  void Reserve(std::size_t n) {
    std::size_t cap = 16;
    while (cap < n * 2) cap *= 2;
    if (cap > slots_.size()) Rehash(cap);
  }

  // Inserts when absent; returns the value slot and whether it was new.
  std::pair<Value*, bool> Insert(Key key, Value value) {
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    std::size_t i = Hash(key) & (slots_.size() - 1);
    while (slots_[i].used) {
      if (slots_[i].key == key) return {&slots_[i].value, false};
      i = (i + 1) & (slots_.size() - 1);
    }
    slots_[i] = {std::move(value), key, true};
    ++size_;
    return {&slots_[i].value, true};
  }

  const Value* Find(Key key) const {
    if (slots_.empty()) return nullptr;
    std::size_t i = Hash(key) & (slots_.size() - 1);
    while (slots_[i].used) {
      if (slots_[i].key == key) return &slots_[i].value;
      i = (i + 1) & (slots_.size() - 1);
    }
    return nullptr;
  }

  std::size_t Size() const { return size_; }

 private:
  struct Slot {  // 16 bytes for the tables we keep
    Value value{};
    Key key{};
    bool used = false;
  };

  static std::size_t Hash(Key key) {
    uint64_t k;
    if constexpr (std::is_pointer_v<Key>) {
      k = reinterpret_cast<uintptr_t>(key);
    } else {
      k = static_cast<uint64_t>(static_cast<int64_t>(key));
    }
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return static_cast<std::size_t>(k);
  }

  void Rehash(std::size_t cap) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(cap, Slot{});
    size_ = 0;
    for (Slot& s : old)
      if (s.used) Insert(s.key, std::move(s.value));
  }

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace knotwork::detail
