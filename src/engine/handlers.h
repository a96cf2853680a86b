#pragma once
// Handlers: the list of callbacks a control calls (a button's press handlers,
// a slider's change handlers, a load's completion handlers). Unlike an
// Event, connecting returns a plain number and the connection lives as long
// as the control does: the scene set-up wires controls once and forgets
// about it. Copying a control (template cloning) copies its handlers, as a
// designer's connections travel with a cloned template.
//
// Handlers run in the order they were added; handlers added while the list
// is being invoked run from the next invocation on, removed ones no longer
// run.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace knotwork::engine {

template <typename... Args>
class Handlers {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = size_t;

  Id Add(Handler handler) {
    const Id id = ++lastId_;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), true}));
    return id;
  }
  Id operator+=(Handler handler) { return Add(std::move(handler)); }

  void Remove(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->alive = false;
        entries_.erase(it);
        return;
      }
  }
  void Clear() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
  }
  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot)
      if (e->alive) e->handler(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  Handlers() = default;
  Handlers(const Handlers& o) : lastId_(o.lastId_) {
    for (auto& e : o.entries_) entries_.push_back(std::make_shared<Entry>(Entry{e->id, e->handler, true}));
  }
  Handlers& operator=(const Handlers& o) {
    if (this != &o) {
      Handlers copy(o);
      Clear();
      entries_ = std::move(copy.entries_);
      lastId_ = copy.lastId_;
    }
    return *this;
  }

 private:
  struct Entry {
    Id id;
    Handler handler;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Id lastId_ = 0;
};

// A member that starts out fresh in every copy: an Event, a Subscription or a
// cache that must not be shared between a template and its clones. Wrapping
// it keeps the component copyable, so template cloning can copy the rest.
//   FreshOnCopy<Event<int>> onChanged;
template <typename T>
struct FreshOnCopy : T {
  using T::T;
  FreshOnCopy() = default;
  FreshOnCopy(const FreshOnCopy&) : T() {}
  FreshOnCopy(FreshOnCopy&&) = default;
  FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }
  FreshOnCopy& operator=(FreshOnCopy&&) = default;
  // Taking a value of the wrapped type (e.g. a new Subscription) as usual.
  FreshOnCopy(T&& value) : T(std::move(value)) {}
  FreshOnCopy& operator=(T&& value) {
    T::operator=(std::move(value));
    return *this;
  }
};

}  // namespace knotwork::engine
