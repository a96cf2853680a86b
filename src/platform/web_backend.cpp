/*
 * Runs the game on a page's canvas through Emscripten, with a WebGL 2 context. Browser callbacks
 * arrive between frames and only queue events in pending_; PollEvents checks the canvas size and
 * hands the queue over. Open creates the context before it registers the callbacks, which get this
 * object as their user pointer, so it must stay at its address while they are registered. Run
 * gives the frame function to the browser's own loop.
 */
#include "platform/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/log.h"

namespace knotwork::platform {

namespace {

// The page must hold an element with this id; the context, the size and the canvas listeners all
// go through it.
constexpr const char* kCanvas = "#canvas";

// Tries the typed character, then the key's name, then its physical position. "q" and "Q" give the
// same key, so shift and caps lock don't matter for letters. A character outside ASCII takes
// several bytes in UTF-8 and so skips the first block.
KeyCode FromDomKey(const char* key, const char* code) {
  if (std::strlen(key) == 1) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (c - '0'));
    if (c == ' ') return KeyCode::Space;
    if (c == '+' || c == '=') return KeyCode::Plus;
    if (c == '-') return KeyCode::Minus;
  }
  struct Named {
    const char* name;
    KeyCode key;
  };
  static const Named named[] = {
      {"Escape", KeyCode::Escape},       {"Enter", KeyCode::Enter},       {"Backspace", KeyCode::Backspace},
      {"Tab", KeyCode::Tab},             {"ArrowLeft", KeyCode::Left},    {"ArrowRight", KeyCode::Right},
      {"ArrowUp", KeyCode::Up},          {"ArrowDown", KeyCode::Down},    {"PageUp", KeyCode::PageUp},
      {"PageDown", KeyCode::PageDown},   {"Home", KeyCode::Home},         {"End", KeyCode::End},
      {"F1", KeyCode::F1},               {"F2", KeyCode::F2},             {"F3", KeyCode::F3},
      {"F4", KeyCode::F4},               {"F5", KeyCode::F5},             {"F6", KeyCode::F6},
      {"F7", KeyCode::F7},               {"F8", KeyCode::F8},             {"F9", KeyCode::F9},
      {"F10", KeyCode::F10},             {"F11", KeyCode::F11},           {"F12", KeyCode::F12},
  };
  for (const Named& n : named)
    if (std::strcmp(key, n.name) == 0) return n.key;
  // For modifiers, key says just "Shift" whichever side is pressed; only code tells left from
  // right.
  static const Named codes[] = {
      {"ShiftLeft", KeyCode::LeftShift},     {"ShiftRight", KeyCode::RightShift},
      {"ControlLeft", KeyCode::LeftControl}, {"ControlRight", KeyCode::RightControl},
      {"AltLeft", KeyCode::LeftAlt},         {"AltRight", KeyCode::RightAlt},
  };
  for (const Named& n : codes)
    if (std::strcmp(code, n.name) == 0) return n.key;
  return KeyCode::Unknown;
}

}  // namespace

WebBackend::~WebBackend() {
  if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebBackend::Open(const WindowOptions& options) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  // An opaque canvas, so the page behind never shows through, whatever alpha a frame leaves.
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  // WebGL takes only a yes or no here; the number of samples is up to the browser.
  attrs.antialias = options.samples > 0 ? EM_TRUE : EM_FALSE;
  attrs.premultipliedAlpha = EM_TRUE;
  // The drawing buffer isn't kept once it has been shown, so each frame has to draw the whole
  // picture.
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0) {
    Log::Error("No WebGL 2 context");
    // Failures come back as zero or negative handles; storing 0 keeps the destructor from
    // destroying a context that doesn't exist.
    context_ = 0;
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  // Sizes the canvas before the first frame. If that changes the stored size, a Resized event
  // waits for the first PollEvents.
  UpdateSize();

  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  // Moves and releases are followed on the whole window, so a drag that
  // leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
  return true;
}

// Measures the canvas in CSS pixels and gives it a matching number of device pixels: 390 x 844 at
// a ratio of 3 becomes 1170 x 2532. PollEvents calls this each time, so page zoom and layout
// changes are noticed without a resize listener.
void WebBackend::UpdateSize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  // At least one pixel, even when the canvas is laid out with no size.
  const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
  const bool changed = pw != drawableW_ || ph != drawableH_ || static_cast<float>(ratio) != pixelRatio_;
  cssW_ = w;
  cssH_ = h;
  pixelRatio_ = static_cast<float>(ratio > 0 ? ratio : 1);
  if (changed) {
    drawableW_ = pw;
    drawableH_ = ph;
    // Setting a canvas size clears its contents, even when the numbers are the same, so this
    // happens only on a real change.
    emscripten_set_canvas_element_size(kCanvas, pw, ph);
    BackendEvent ev;
    ev.kind = BackendEvent::Kind::Resized;
    pending_.push_back(ev);
  }
}

EM_BOOL WebBackend::OnTouch(int type, const EmscriptenTouchEvent* e, void* p) {
  auto* self = static_cast<WebBackend*>(p);
  self->touchSeen_ = true;
  BackendEvent::Kind kind = BackendEvent::Kind::TouchMove;
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) kind = BackendEvent::Kind::TouchDown;
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) kind = BackendEvent::Kind::TouchUp;
  if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) kind = BackendEvent::Kind::TouchCancel;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    // The list also holds fingers that are merely resting. With two down and one moving, only the
    // moving one yields an event.
    if (!t.isChanged) continue;
    BackendEvent ev;
    ev.kind = kind;
    // Target coordinates are relative to the canvas, in CSS pixels; the ratio turns them into
    // drawable pixels.
    ev.x = static_cast<float>(t.targetX * self->pixelRatio_);
    ev.y = static_cast<float>(t.targetY * self->pixelRatio_);
    ev.touchId = t.identifier;
    self->pending_.push_back(ev);
  }
  // Consumed: no scrolling, no zooming, no emulated mouse click after it.
  return EM_TRUE;
}

// One handler serves the canvas's presses and the window's moves and releases. mouseDown_ links
// them: it is set by a press on the canvas, and without it a release is ignored.
EM_BOOL WebBackend::OnMouse(int type, const EmscriptenMouseEvent* e, void* p) {
  auto* self = static_cast<WebBackend*>(p);
  BackendEvent ev;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    ev.kind = BackendEvent::Kind::MouseDown;
    self->mouseDown_ = true;
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    if (!self->mouseDown_) return EM_FALSE;  // a release that began elsewhere on the page
    ev.kind = BackendEvent::Kind::MouseUp;
    self->mouseDown_ = false;
  } else {
    ev.kind = BackendEvent::Kind::MouseMove;
  }
  // The canvas fills the page from its top left corner, so page client
  // coordinates are canvas coordinates for the window-wide listeners too.
  ev.x = static_cast<float>(e->clientX * self->pixelRatio_);
  ev.y = static_cast<float>(e->clientY * self->pixelRatio_);
  // The DOM numbers middle 1 and right 2; backend events have them the other way round.
  ev.button = e->button == 2 ? 1 : e->button == 1 ? 2 : 0;
  self->pending_.push_back(ev);
  // Moves are heard across the whole window, so they are left to the page as well; presses and
  // releases are consumed.
  return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

EM_BOOL WebBackend::OnWheel(int, const EmscriptenWheelEvent* e, void* p) {
  auto* self = static_cast<WebBackend*>(p);
  BackendEvent ev;
  ev.kind = BackendEvent::Kind::Wheel;
  double dy = e->deltaY;
  // Pixels (trackpads), lines or pages: one notch is about 100 pixels or 3 lines.
  if (e->deltaMode == DOM_DELTA_PIXEL) dy /= 100.0;
  else if (e->deltaMode == DOM_DELTA_LINE) dy /= 3.0;
  // The DOM counts scrolling down as positive and backend events count it as negative, hence the
  // sign. 100 pixels, 3 lines or 1 page each come out as -1.
  ev.wheel = static_cast<float>(-dy);
  ev.x = static_cast<float>(e->mouse.clientX * self->pixelRatio_);
  ev.y = static_cast<float>(e->mouse.clientY * self->pixelRatio_);
  self->pending_.push_back(ev);
  return EM_TRUE;  // no page zoom with ctrl+wheel, no scrolling
}

EM_BOOL WebBackend::OnKey(int type, const EmscriptenKeyboardEvent* e, void* p) {
  auto* self = static_cast<WebBackend*>(p);
  // Repeats are dropped but still consumed, so holding a key such as an arrow doesn't scroll the
  // page.
  if (e->repeat) return EM_TRUE;
  BackendEvent ev;
  ev.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? BackendEvent::Kind::KeyDown : BackendEvent::Kind::KeyUp;
  ev.key = FromDomKey(e->key, e->code);
  if (ev.key == KeyCode::Unknown) return EM_FALSE;  // leave the browser's own shortcuts alone
  self->pending_.push_back(ev);
  return EM_TRUE;
}

EM_BOOL WebBackend::OnBlur(int, const EmscriptenFocusEvent*, void* p) {
  auto* self = static_cast<WebBackend*>(p);
  BackendEvent ev;
  ev.kind = BackendEvent::Kind::FocusLost;
  self->pending_.push_back(ev);
  // The release may happen where the page can't see it, so the press is forgotten here and a late
  // release is ignored.
  self->mouseDown_ = false;
  return EM_FALSE;
}

// The size is checked first, so a Resized event joins this batch, after the input that was already
// waiting. That input keeps the scale it was given on arrival. The batch is appended to out.
void WebBackend::PollEvents(std::vector<BackendEvent>& out) {
  UpdateSize();
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void WebBackend::Vibrate(int milliseconds) {
  // Passing 0 to the browser would stop a vibration already running, so such values go no further.
  if (milliseconds <= 0) return;
  // Browsers without a vibrator (or that refuse before the first touch)
  // simply have no such function or return false.
  EM_ASM({
    if (navigator.vibrate) navigator.vibrate($0);
  }, milliseconds);
}

// The browser's clock counts milliseconds from its own starting point, not from Open, so only
// differences between readings carry meaning.
double WebBackend::Now() const { return emscripten_get_now() / 1000.0; }

// Static because Emscripten takes a plain function; the object comes back through p. A false from
// the frame function ends the loop.
void WebBackend::Loop(void* p) {
  auto* self = static_cast<WebBackend*>(p);
  if (!self->frame_()) emscripten_cancel_main_loop();
}

// The frame function is moved into a member because Loop runs later with nothing but the object
// pointer. The final 1 makes Emscripten leave the call by unwinding rather than returning, so code
// placed after Run is not reached, unlike on the desktop.
void WebBackend::Run(std::function<bool()> frame) {
  frame_ = std::move(frame);
  // 0: follow the display's refresh through requestAnimationFrame.
  emscripten_set_main_loop_arg(&WebBackend::Loop, this, 0, 1);
}

std::unique_ptr<Backend> CreateBackend() { return std::make_unique<WebBackend>(); }

// The query is added after the '?' as it stands, so it must arrive already encoded. Both strings
// are copied into JavaScript at once, which matters because the promises finish after this call
// has returned.
void WebBackend::Share(const std::string& query, const std::string& text) {
  // The link is this page's own address with the query in place of any
  // other. The share sheet where the browser has one, else the clipboard;
  // Module.onShared (the page shell) hears which way it went.
  EM_ASM(
      {
        var link = location.origin + location.pathname + '?' + UTF8ToString($0);
        var text = UTF8ToString($1);
        var told = function(how) { if (Module.onShared) Module.onShared(how, link); };
        var copy = function() {
          // Browsers offer the clipboard only to pages in a secure context, so its absence is
          // reported as 'failed'. Only the link is copied, not the text.
          if (navigator.clipboard && navigator.clipboard.writeText)
            navigator.clipboard.writeText(link).then(function() { told('clipboard'); }, function() { told('failed'); });
          else told('failed');
        };
        if (navigator.share)
          navigator.share({title : 'Knotwork', text : text, url : link}).then(function() { told('sheet'); }, function(e) {
            // Closing the share sheet raises AbortError. That was the player's choice, so nothing
            // is copied; other errors fall back to the clipboard.
            if (e && e.name === 'AbortError') told('cancelled'); else copy();
          });
        else copy();
      },
      query.c_str(), text.c_str());
}

}  // namespace knotwork::platform
