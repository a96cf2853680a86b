/*
 * Queues raw input events and turns them into one snapshot per frame. The public event methods
 * only append to the queue; NextSnapshot then hands the events to Apply from the front, and the
 * first one Apply refuses ends the frame's intake, so it and everything behind it wait in order.
 * The held buttons, held keys and live touches persist between snapshots, while the record of what
 * changed lasts for one call. Touches are reported after the events are applied, and finished ones
 * are dropped last.
 */
#include "engine/input.h"

#include <algorithm>

namespace knotwork::engine {

void InputBuilder::MouseMove(Vector2 position) { pending_.push_back({Kind::MouseMove, 0, false, position}); }
// The range is checked before queueing because Apply uses the code as an array index without
// checking again.
void InputBuilder::MouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) return;
  pending_.push_back({Kind::MouseButton, button, down, {}});
}
void InputBuilder::Wheel(Vector2 notches) { pending_.push_back({Kind::Wheel, 0, false, notches}); }
// Key::Count equals the array size, so as an index it would lie one past the end.
void InputBuilder::KeyChange(Key key, bool down) {
  if (key == Key::Count) return;
  pending_.push_back({Kind::Key, static_cast<int>(key), down, {}});
}
void InputBuilder::TouchBegin(int id, Vector2 p) { pending_.push_back({Kind::TouchBegin, id, true, p}); }
void InputBuilder::TouchMove(int id, Vector2 p) { pending_.push_back({Kind::TouchMove, id, true, p}); }
void InputBuilder::TouchEnd(int id, Vector2 p) { pending_.push_back({Kind::TouchEnd, id, false, p}); }
void InputBuilder::TouchCancel(int id) { pending_.push_back({Kind::TouchCancel, id, false, {}}); }
void InputBuilder::ReleaseAll() { pending_.push_back({Kind::ReleaseAll, 0, false, {}}); }

// Answers from the state the last snapshot reached; a press still in the queue does not count yet.
bool InputBuilder::MouseButtonIsDown(int button) const { return button >= 0 && button < kMouseButtons && held_[button]; }
bool InputBuilder::TouchIsDown(int id) const {
  auto it = touches_.find(id);
  return it != touches_.end() && !it->second.ended && !it->second.cancelled;
}

// Returns true when the event is used up, even if it had no effect, and false when it must stay at
// the front for the next snapshot. A refusal must leave the state untouched, since the same event
// is applied again later.
bool InputBuilder::Apply(const RawEvent& e, InputSnapshot& s, std::vector<int>& changedTouches,
                         std::array<bool, kMouseButtons>& changedButtons, std::array<bool, kKeyCount>& changedKeys) {
  auto touchChanged = [&](int id) { return std::find(changedTouches.begin(), changedTouches.end(), id) != changedTouches.end(); };
  switch (e.kind) {
    case Kind::MouseMove:
      // A press or release shows where it happened; later movement waits.
      for (bool changed : changedButtons)
        if (changed) return false;
      mouse_ = e.value;
      s.mouseTrail.push_back(e.value);
      return true;
    case Kind::MouseButton: {
      // A repeat of the current state is swallowed before the wait check, so a second down makes
      // no second press. For down, up, down in one gap, three snapshots show down, up, down.
      if (held_[e.code] == e.down) return true;
      if (changedButtons[e.code]) return false;
      held_[e.code] = e.down;
      (e.down ? s.mouseDown : s.mouseUp)[e.code] = true;
      changedButtons[e.code] = true;
      return true;
    }
    case Kind::Wheel:
      // Scrolls add up: notches of 1, 1 and -1 in one frame give 1.
      s.wheel += e.value;
      return true;
    case Kind::Key: {
      if (keysHeld_[e.code] == e.down) return true;
      if (changedKeys[e.code]) return false;
      keysHeld_[e.code] = e.down;
      (e.down ? s.keyDown : s.keyUp)[e.code] = true;
      changedKeys[e.code] = true;
      return true;
    }
    case Kind::TouchBegin: {
      auto it = touches_.find(e.code);
      if (it != touches_.end()) return !(it->second.ended || it->second.cancelled);  // a reused id waits for the old touch to go
      // The rising order number remembers which finger came down first, which the map, sorted by
      // id, cannot tell.
      touches_[e.code] = TouchState{touchOrder_++, e.value, e.value, true, false, false};
      changedTouches.push_back(e.code);
      return true;
    }
    case Kind::TouchMove: {
      auto it = touches_.find(e.code);
      if (it == touches_.end() || it->second.ended || it->second.cancelled) return true;
      // A touch shows where it began for one frame before it moves.
      if (it->second.began) return false;
      it->second.position = e.value;
      it->second.trail.push_back(e.value);
      return true;
    }
    case Kind::TouchEnd:
    case Kind::TouchCancel: {
      auto it = touches_.find(e.code);
      if (it == touches_.end() || it->second.ended || it->second.cancelled) return true;
      // A touch that began in this snapshot must be seen as Began first, so a quick tap takes two
      // snapshots: Began, then Ended.
      if (it->second.began || touchChanged(e.code)) return false;
      if (e.kind == Kind::TouchEnd) {
        it->second.position = e.value;
        it->second.trail.push_back(e.value);
        it->second.ended = true;
      } else {
        it->second.cancelled = true;
      }
      changedTouches.push_back(e.code);
      return true;
    }
    case Kind::ReleaseAll: {
      // All three checks come before any change, so a refusal never leaves half of the input
      // released.
      for (int b = 0; b < kMouseButtons; ++b)
        if (held_[b] && changedButtons[b]) return false;
      for (size_t k = 0; k < kKeyCount; ++k)
        if (keysHeld_[k] && changedKeys[k]) return false;
      for (auto& [id, t] : touches_)
        if (t.began || touchChanged(id)) return false;
      for (int b = 0; b < kMouseButtons; ++b)
        if (held_[b]) {
          held_[b] = false;
          s.mouseUp[b] = true;
          changedButtons[b] = true;
        }
      for (size_t k = 0; k < kKeyCount; ++k)
        if (keysHeld_[k]) {
          keysHeld_[k] = false;
          s.keyUp[k] = true;
          changedKeys[k] = true;
        }
      for (auto& [id, t] : touches_)
        if (!t.ended && !t.cancelled) {
          t.cancelled = true;
          changedTouches.push_back(id);
        }
      return true;
    }
  }
  return true;
}

InputSnapshot InputBuilder::NextSnapshot() {
  InputSnapshot s;
  std::vector<int> changedTouches;
  std::array<bool, kMouseButtons> changedButtons{};
  std::array<bool, kKeyCount> changedKeys{};
  // Touches that began in the last snapshot are settled now.
  for (auto& [id, t] : touches_) t.began = false;
  // An event left at the front by the break is the first one tried on the next call.
  while (!pending_.empty()) {
    if (!Apply(pending_.front(), s, changedTouches, changedButtons, changedKeys)) break;
    pending_.pop_front();
  }
  s.mousePosition = Vector3(mouse_, 0);
  // Copied after the events, so a button is held in the snapshot where it goes down and no longer
  // held where it goes up.
  s.mouseHeld = held_;
  s.keyHeld = keysHeld_;
  std::vector<std::pair<int, int>> order;
  for (auto& [id, t] : touches_) order.push_back({t.order, id});
  std::sort(order.begin(), order.end());
  for (auto& [o, id] : order) {
    TouchState& t = touches_[id];
    Touch touch;
    touch.fingerId = id;
    touch.position = t.position;
    // A touch enters changedTouches on beginning, ending or being cancelled; ruling out the last
    // two leaves the beginning.
    const bool beganNow = std::find(changedTouches.begin(), changedTouches.end(), id) != changedTouches.end() &&
                          !t.ended && !t.cancelled;
    if (t.ended)
      touch.phase = TouchPhase::Ended;
    else if (t.cancelled)
      touch.phase = TouchPhase::Cancelled;
    else if (beganNow)
      touch.phase = TouchPhase::Began;
    else
      touch.phase = t.position != t.lastSnapshot ? TouchPhase::Moved : TouchPhase::Stationary;
    // This is the net movement: a finger going from 10 to 14 and back to 10 has delta 0 and phase
    // Stationary, though its trail holds both positions.
    touch.deltaPosition = beganNow ? Vector2(0) : t.position - t.lastSnapshot;
    touch.trail = std::move(t.trail);
    // A moved-from vector has no guaranteed content, so it is emptied before the next frame
    // collects into it.
    t.trail.clear();
    s.touches.push_back(touch);
    t.began = beganNow;
    t.lastSnapshot = t.position;
  }
  // Erased only after being reported, so an ended touch appears in one last snapshot and a waiting
  // TouchBegin can then take its id.
  for (auto it = touches_.begin(); it != touches_.end();)
    if (it->second.ended || it->second.cancelled)
      it = touches_.erase(it);
    else
      ++it;
  return s;
}

}  // namespace knotwork::engine
