/*
 * Each co_await form stores what the routine waits for in the promise and suspends; the scheduler
 * reads it later.
 */
#include "engine/routine.h"

namespace knotwork::engine {

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::Frame;
  suspendedFrame = clock ? clock->frame : 0;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(Seconds s) {
  wait = WaitKind::Time;
  suspendedFrame = clock ? clock->frame : 0;
  // Half a second awaited at time 2.0 gives 2.5.
  resumeAt = (clock ? clock->time : 0.0) + static_cast<double>(s.seconds);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Condition;
  suspendedFrame = clock ? clock->frame : 0;
  condition = std::move(w.condition);
  return {};
}

}  // namespace knotwork::engine
