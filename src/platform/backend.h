#pragma once
// The window-and-input backend: one small interface, one file per platform
// (sdl_backend for the desktop, web_backend for the browser). A backend owns
// the window and the GL ES 3 context, turns the platform's input into plain
// BackendEvents and owns the main loop: Run() calls the frame function once
// per displayed frame until it returns false (on the web it never returns).
//
// Coordinates in events are drawable pixels with the origin at the top left,
// as window systems report them; the input bridge flips them into the
// engine's bottom-left screen space.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace knotwork::platform {

// The keys the game reacts to, plus letters and digits for tests and tools.
enum class KeyCode : int {
  Unknown = 0,
  Escape, Enter, Space, Backspace, Tab,
  Left, Right, Up, Down,
  Plus, Minus, PageUp, PageDown, Home, End,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// Lower-case name of a key ("escape", "left", "a", "1"); "" for Unknown.
const char* KeyName(KeyCode key);

struct BackendEvent {
  enum class Kind {
    Quit,         // window closed
    Resized,      // drawable size or pixel ratio changed (read them from the backend)
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,        // wheel > 0: away from the user (zoom in)
    KeyDown,
    KeyUp,
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    FocusLost,    // release everything held: the up events will never come
  };
  Kind kind = Kind::Quit;
  float x = 0, y = 0;      // drawable pixels, top-left origin
  float wheel = 0;         // notches (fractions for smooth wheels and trackpads)
  int button = 0;          // 0 left, 1 right, 2 middle
  int64_t touchId = 0;     // stable for one finger from down to up
  KeyCode key = KeyCode::Unknown;
};

struct WindowOptions {
  std::string title = "Knotwork";
  int width = 540;         // in window points; the drawable may be larger (high DPI)
  int height = 960;
  bool resizable = true;
  bool hidden = false;     // for benchmarks: a context without showing anything
  int samples = 4;         // multisampling; 0 for none
  bool vsync = true;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Creates the window and a current GL ES 3 context. False (with the
  // reason in the log) when no window or context can be had.
  virtual bool Open(const WindowOptions& options) = 0;

  // Appends this frame's events in arrival order.
  virtual void PollEvents(std::vector<BackendEvent>& out) = 0;

  // Size of what GL draws into, in pixels.
  virtual int DrawableWidth() const = 0;
  virtual int DrawableHeight() const = 0;
  // Pixels per window point (CSS pixel on the web): 1 on a plain screen,
  // 2 or more on high-DPI screens and phones.
  virtual float PixelRatio() const = 0;

  // Shows what was drawn this frame.
  virtual void Present() = 0;

  // Seconds since an arbitrary start, monotonic.
  virtual double Now() const = 0;

  // The platform's main loop. `frame` is called once per displayed frame and
  // returns false to stop (the desktop then returns; the browser page keeps
  // the last picture).
  virtual void Run(std::function<bool()> frame) = 0;

  // Whether input comes from fingers (the browser on a phone): the game then
  // sizes its controls for touch.
  virtual bool TouchScreen() const { return false; }

  // Hands a link to this game with `query` to the share sheet or the
  // clipboard; without an address of its own, copies `text`.
  virtual void Share(const std::string& query, const std::string& text) {}
  // A short buzz where the device has one (a phone's browser); nothing on
  // the desktop.
  virtual void Vibrate(int /*milliseconds*/) {}
};

// The backend of this build: SDL2 on the desktop, html5 in the browser.
std::unique_ptr<Backend> CreateBackend();

}  // namespace knotwork::platform
