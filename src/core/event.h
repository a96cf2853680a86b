#pragma once
// Events: a list of handlers raised synchronously in the order they were
// subscribed. Subscribing returns a handle; dropping or resetting the handle
// unsubscribes, so a component that owns its handles can never be called
// after it is gone. Raising with no subscribers does nothing.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace knotwork {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Unsubscribe();
      cancel_ = std::exchange(o.cancel_, nullptr);
    }
    return *this;
  }
  ~Subscription() { Unsubscribe(); }

  void Unsubscribe() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }
  bool Active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : entries_(std::make_shared<std::vector<std::shared_ptr<Entry>>>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
    entries_->push_back(entry);
    std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list = entries_;
    std::weak_ptr<Entry> weak = entry;
    return Subscription([list, weak] {
      auto l = list.lock();
      auto e = weak.lock();
      if (!l || !e) return;
      e->alive = false;
      std::erase(*l, e);
    });
  }

  // Handlers added while raising are called from the next raise on; handlers
  // removed while raising are not called any more.
  void Raise(Args... args) const {
    if (entries_->empty()) return;
    auto snapshot = *entries_;
    for (auto& e : snapshot)
      if (e->alive) e->handler(args...);
  }
  void operator()(Args... args) const { Raise(args...); }

  size_t SubscriberCount() const { return entries_->size(); }
  void Clear() {
    for (auto& e : *entries_) e->alive = false;
    entries_->clear();
  }

 private:
  struct Entry {
    Handler handler;
    bool alive;
  };
  std::shared_ptr<std::vector<std::shared_ptr<Entry>>> entries_;
};

}  // namespace knotwork
