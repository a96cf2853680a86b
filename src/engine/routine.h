#pragma once
// Waiting routines: C++20 coroutines that a component starts and that resume
// on later frames.
//
//   Routine Blink(int times) {            // a member function of a component
//     for (int i = 0; i < times; ++i) {
//       image->enabled = !image->enabled;
//       co_await Seconds{0.3f};            // game time, resumes on a later frame
//     }
//     co_await NextFrame{};                // the next frame's routine phase
//     co_await WaitUntil{[this] { return load->IsDone(); }};
//   }
//   ...
//   StartRoutine(Blink(3));                // runs at once up to the first co_await
//
// A routine belongs to the component that started it: it ends when that
// component is destroyed or its scene object is deactivated (disabling only
// the component lets it run on). Routines resume in the frame's routine
// phase, after every frame update, in the order they were started.
//
// Pass arguments by value: the coroutine frame keeps its own copies. A lambda
// with captures must not itself be the coroutine (its captures die with the
// lambda object); write a member function instead.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace knotwork::engine {

// Resume in the next frame.
struct NextFrame {};
// Resume in the first frame at least this many seconds of game time later
// (never in the same frame, even for 0).
struct Seconds {
  float seconds = 0;
};
// Resume in the first later frame in which the condition holds; it is
// checked once per frame in the routine phase.
struct WaitUntil {
  std::function<bool()> condition;
};

// The frame counter and game clock routines measure their waits against.
struct RoutineClock {
  int64_t frame = 0;
  double time = 0;
};

class Routine {
 public:
  enum class WaitKind { None, Frame, Time, Condition };

  struct promise_type {
    const RoutineClock* clock = nullptr;
    WaitKind wait = WaitKind::None;
    int64_t suspendedFrame = 0;
    double resumeAt = 0;
    std::function<bool()> condition;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Lazy: StartRoutine registers the routine with its owner, then runs it.
    std::suspend_always initial_suspend() noexcept { return {}; }
    // The scheduler destroys finished frames itself.
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(Seconds s);
    std::suspend_always await_transform(WaitUntil w);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over (to the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// Identifies one started routine; 0 is "none".
using RoutineId = uint64_t;

}  // namespace knotwork::engine
