#pragma once
// Input as one snapshot per frame. Screen coordinates are pixels with the
// origin at the bottom left of the screen, y up.
//
// The platform does not fill snapshots by hand: it feeds its raw events into
// an InputBuilder as they arrive and takes one snapshot per frame; the
// headless harness injects input through the very same builder, so tests see
// exactly what a player's fingers would produce.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "core/vector.h"

namespace knotwork::engine {

enum class Key : int {
  Escape, Enter, Space, Backspace, Tab,
  Left, Right, Up, Down,
  Plus, Minus, PageUp, PageDown, Home, End,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Count
};
constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0};
  // Movement since the previous frame's snapshot, in pixels (zero when the
  // touch began this frame).
  Vector2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
  // Every position the finger was reported at since the previous snapshot,
  // in order, the last being `position` (empty when it did not move). A
  // slow frame may gather many: a stroke follows them rather than jumping.
  std::vector<Vector2> trail;
};

constexpr int kMouseButtons = 3;  // 0 primary, 1 secondary, 2 middle

struct InputSnapshot {
  // z is always 0; kept three-dimensional because screen points travel on
  // into camera conversions as (x, y, depth).
  Vector3 mousePosition{0};
  // Every position the mouse was reported at in this snapshot, in order,
  // the last being mousePosition (empty when it did not move).
  std::vector<Vector2> mouseTrail;
  std::array<bool, kMouseButtons> mouseDown{};  // went down this frame
  std::array<bool, kMouseButtons> mouseHeld{};  // is down (also on the frame it went down)
  std::array<bool, kMouseButtons> mouseUp{};    // went up this frame
  // Scroll of this frame in notches; y > 0 is the wheel turned away from the
  // user (forward).
  Vector2 wheel{0};
  std::array<bool, kKeyCount> keyDown{};
  std::array<bool, kKeyCount> keyHeld{};
  std::array<bool, kKeyCount> keyUp{};
  // Touches in the order the fingers came down.
  std::vector<Touch> touches;

  bool MouseWentDown(int button) const { return InRange(button) && mouseDown[button]; }
  bool MouseHeld(int button) const { return InRange(button) && mouseHeld[button]; }
  bool MouseWentUp(int button) const { return InRange(button) && mouseUp[button]; }
  bool KeyWentDown(Key k) const { return keyDown[static_cast<size_t>(k)]; }
  bool KeyHeld(Key k) const { return keyHeld[static_cast<size_t>(k)]; }
  bool KeyWentUp(Key k) const { return keyUp[static_cast<size_t>(k)]; }
  int TouchCount() const { return static_cast<int>(touches.size()); }
  const Touch& GetTouch(int index) const { return touches.at(static_cast<size_t>(index)); }

 private:
  static bool InRange(int b) { return b >= 0 && b < kMouseButtons; }
};

// Collects raw input events between frames and turns them into snapshots.
// Every change shows for at least one frame: a button pressed and released
// between two frames is down in one snapshot and up in the next, and the
// events after such a change wait for the next snapshot in their order.
class InputBuilder {
 public:
  void MouseMove(Vector2 position);
  void MouseButton(int button, bool down);
  void Wheel(Vector2 notches);
  void KeyChange(Key key, bool down);
  void TouchBegin(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchEnd(int fingerId, Vector2 position);
  void TouchCancel(int fingerId);
  // The window lost focus: every held button, key and touch is let go (the
  // matching up events would never arrive).
  void ReleaseAll();

  // The snapshot of the frame about to run; the builder moves on to the next.
  InputSnapshot NextSnapshot();

  bool MouseButtonIsDown(int button) const;
  bool TouchIsDown(int fingerId) const;
  Vector2 MousePosition() const { return mouse_; }

 private:
  enum class Kind { MouseMove, MouseButton, Wheel, Key, TouchBegin, TouchMove, TouchEnd, TouchCancel, ReleaseAll };
  struct RawEvent {
    Kind kind;
    int code;
    bool down;
    Vector2 value;
  };
  struct TouchState {
    int order;
    Vector2 position;
    Vector2 lastSnapshot;
    bool began;
    bool ended;
    bool cancelled;
    std::vector<Vector2> trail{};
  };

  std::deque<RawEvent> pending_;
  Vector2 mouse_{0};
  std::array<bool, kMouseButtons> held_{};
  std::array<bool, kKeyCount> keysHeld_{};
  std::map<int, TouchState> touches_;
  int touchOrder_ = 0;
  // What a snapshot in progress already changed, so a second change waits.
  bool Apply(const RawEvent& e, InputSnapshot& s, std::vector<int>& changedTouches, std::array<bool, kMouseButtons>& changedButtons,
             std::array<bool, kKeyCount>& changedKeys);
};

}  // namespace knotwork::engine
