/*
 * Opens an SDL2 window with a GL ES 3 context and turns SDL's event queue into backend events.
 * Open has to succeed before the other calls mean anything: it creates the window and context,
 * starts the clock that Now reads and measures the sizes. PollEvents then passes each queued event
 * through Translate, which uses the pixel ratio kept by UpdateSizes to report positions in
 * drawable pixels. Run calls the frame function in a plain loop, and Present shows what that frame
 * drew.
 */
#include "platform/sdl_backend.h"

#include <cstdlib>
#include <string>

#include "core/log.h"
#include "platform/app_icon.h"
#include "platform/gl.h"

namespace knotwork::platform {

namespace {

// Letters, digits and function keys are mapped by offset, so KeyCode must keep A onwards, Num0
// onwards and F1 onwards in unbroken runs: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2.
// Anything not listed becomes Unknown, which Translate drops.
KeyCode FromSdl(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    // Plus and equals share a key on many layouts, so the press counts with or without shift.
    case SDLK_PLUS: case SDLK_EQUALS: case SDLK_KP_PLUS: return KeyCode::Plus;
    case SDLK_MINUS: case SDLK_KP_MINUS: return KeyCode::Minus;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::Unknown;
  }
}

// SDL numbers left, middle and right 1, 2 and 3; backend events use 0 for left, 1 for right and 2
// for middle, as the browser backend does.
int FromSdlButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return 0;
  }
}

}  // namespace

// Teardown runs in reverse order of creation, and each guard covers an Open that stopped partway.
SdlBackend::~SdlBackend() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::Open(const WindowOptions& options) {
  // Fingers and the mouse are told apart by us: SDL must not turn touches into
  // clicks (a tap would count twice) nor clicks into touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // GL ES through EGL also on X11, so the desktop runs the same API as WebGL 2.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  // The driver hints have to be in place before the GL window is made, so they precede this call.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("No video: ") + SDL_GetError());
    return false;
  }
  ownsVideo_ = true;
  // Zero point for Now.
  startCounter_ = SDL_GetPerformanceCounter();

  // SDL picks the pixel format when it creates the window, so this must run before each
  // SDL_CreateWindow. The reset keeps settings of an earlier attempt from carrying over.
  auto attributes = [](int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  };

  // An upright phone-shaped window must fit a landscape laptop screen:
  // shrink it, keeping its shape, to nine tenths of the usable height.
  int width = options.width, height = options.height;
  SDL_Rect usable;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool onScreen = !options.hidden && driver && std::string(driver) != "offscreen";
  // With 1000 usable rows, a 720 x 1280 request becomes 506 x 900. The width is worked out first
  // because it divides by the old height. Hidden and offscreen windows keep the exact size asked
  // for, as does a window whose display bounds can't be read.
  if (onScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200 && height > usable.h * 9 / 10) {
    width = width * (usable.h * 9 / 10) / height;
    height = usable.h * 9 / 10;
  }

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

  // Multisampling is a nicety: without it (some drivers refuse) we still run.
  int samples = options.samples;
  // Text that is not a number reads as 0, which turns multisampling off.
  if (const char* forced = std::getenv("KNOTWORK_SAMPLES")) samples = std::atoi(forced);
  // Tries the wanted count, then none. Afterwards samples holds the count of the last attempt,
  // which the software renderer check below relies on.
  for (int attempt : {samples, 0}) {
    samples = attempt;
    attributes(samples);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) continue;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) break;
    // The window was made for the refused format, so the next attempt needs a new one.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (samples == 0) break;
  }
  if (!window_ || !context_) {
    Log::Error(std::string("No GL ES 3 context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // On a software renderer multisampling costs more than it shows: a frame
  // at 1280 x 720 takes about twice as long. Such machines get plain edges
  // (KNOTWORK_SAMPLES asks for a count regardless).
  const char* forced = std::getenv("KNOTWORK_SAMPLES");
  if (samples > 0 && !forced) {
    // glGetString needs a current context, hence its place after SDL_GL_MakeCurrent. A null answer
    // becomes an empty name that matches none of the renderers.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    if (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
        name.find("SwiftShader") != std::string::npos) {
      Log::Info("Software renderer (" + name + "): no multisampling");
      SDL_GL_DeleteContext(context_);
      SDL_DestroyWindow(window_);
      attributes(0);
      window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                 height, flags);
      context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
      if (!window_ || !context_) {
        Log::Error(std::string("No GL ES 3 context: ") + SDL_GetError());
        return false;
      }
      SDL_GL_MakeCurrent(window_, context_);
    }
  }
  // The swap interval belongs to the current context, so it is set only once the final context is
  // in place.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // The same drawn icon the installable browser app has.
  const RgbaImage icon = DrawAppIcon(64, false);
  // The surface borrows the icon's pixels rather than copying them, so icon must outlive it. Rows
  // are four bytes a pixel with no padding. If no surface can be made, the window simply goes
  // without this icon.
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint8_t*>(icon.Pixels().data()), icon.Width(), icon.Height(), 32, icon.Width() * 4,
          SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }
  UpdateSizes();
  return true;
}

// Window units and pixels differ on high-density displays: a 1280 wide window with a 2560 wide
// drawable gives a ratio of 2. Without a usable drawable size the window size stands in for it,
// and the ratio is kept above zero because mouse positions are multiplied by it.
void SdlBackend::UpdateSizes() {
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  if (drawableW_ <= 0 || drawableH_ <= 0) {
    drawableW_ = windowW_;
    drawableH_ = windowH_;
  }
  pixelRatio_ = windowW_ > 0 ? static_cast<float>(drawableW_) / windowW_ : 1.0f;
  if (pixelRatio_ <= 0) pixelRatio_ = 1;
}

// Drains the queue and appends to out without clearing it.
void SdlBackend::PollEvents(std::vector<BackendEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e, out);
}

// Yields at most one backend event per SDL event: a case that breaks is pushed at the end, one
// that returns is dropped.
void SdlBackend::Translate(const SDL_Event& e, std::vector<BackendEvent>& out) {
  BackendEvent ev;
  const float r = pixelRatio_;
  switch (e.type) {
    case SDL_QUIT:
      ev.kind = BackendEvent::Kind::Quit;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
          e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
        // Sizes are refreshed before the event goes out, so whoever handles Resized already reads
        // the new ones. A change of display counts too, since the pixel ratio may differ there.
        UpdateSizes();
        ev.kind = BackendEvent::Kind::Resized;
      } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ev.kind = BackendEvent::Kind::FocusLost;
      } else {
        return;
      }
      break;
    case SDL_MOUSEMOTION:
      // Mouse events that SDL makes from touches are dropped here as well, because the finger
      // events already report them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      ev.kind = BackendEvent::Kind::MouseMove;
      ev.x = e.motion.x * r;
      ev.y = e.motion.y * r;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? BackendEvent::Kind::MouseDown : BackendEvent::Kind::MouseUp;
      ev.x = e.button.x * r;
      ev.y = e.button.y * r;
      ev.button = FromSdlButton(e.button.button);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      ev.kind = BackendEvent::Kind::Wheel;
#if SDL_VERSION_ATLEAST(2, 0, 18)
      ev.wheel = e.wheel.preciseY;
#else
      ev.wheel = static_cast<float>(e.wheel.y);
#endif
      // Undoes the system's reversed scrolling, so the sign follows the wheel's own direction.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ev.wheel = -ev.wheel;
      int mx = 0, my = 0;
      // The pointer position comes from SDL's mouse state, in window units like the other mouse
      // events.
      SDL_GetMouseState(&mx, &my);
      ev.x = mx * r;
      ev.y = my * r;
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key gives one KeyDown, not a stream of them.
      if (e.key.repeat) return;
      ev.kind = e.type == SDL_KEYDOWN ? BackendEvent::Kind::KeyDown : BackendEvent::Kind::KeyUp;
      ev.key = FromSdl(e.key.keysym.sym);
      if (ev.key == KeyCode::Unknown) return;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      ev.kind = e.type == SDL_FINGERDOWN   ? BackendEvent::Kind::TouchDown
                : e.type == SDL_FINGERUP   ? BackendEvent::Kind::TouchUp
                                           : BackendEvent::Kind::TouchMove;
      // Finger positions are fractions of the window.
      ev.x = e.tfinger.x * drawableW_;
      // This gives pixels directly, so the pixel ratio must not be applied again: 0.5 of 1080 rows
      // is 540.
      ev.y = e.tfinger.y * drawableH_;
      ev.touchId = static_cast<int64_t>(e.tfinger.fingerId);
      break;
    default:
      return;
  }
  out.push_back(ev);
}

void SdlBackend::Present() { SDL_GL_SwapWindow(window_); }

// Seconds since Open. The counters are subtracted as integers before the conversion, which keeps
// the precision of large counter values.
double SdlBackend::Now() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Returns once frame returns false. There is no pacing here; any waiting happens inside the frame,
// such as in Present with vsync on.
void SdlBackend::Run(std::function<bool()> frame) {
  while (frame()) {
  }
}

// The browser backend defines this same function, so a build links just one of the two.
std::unique_ptr<Backend> CreateBackend() { return std::make_unique<SdlBackend>(); }

void SdlBackend::Share(const std::string&, const std::string& text) {
  // The desktop game has no address to link to: the text (the puzzle code)
  // goes to the clipboard.
  if (SDL_SetClipboardText(text.c_str()) != 0) Log::Error(std::string("Could not copy to the clipboard: ") + SDL_GetError());
  else Log::Info("Copied to the clipboard: " + text);
}

}  // namespace knotwork::platform
