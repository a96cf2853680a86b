#pragma once
// Browser backend: emscripten's html5 API. The canvas "#canvas" fills the
// page (the page shell sizes it in CSS pixels); its drawing buffer follows the
// CSS size times the device pixel ratio, checked every frame so rotation and
// resizing need no event. Touch and mouse callbacks consume their events, so
// the browser neither scrolls, zooms nor sends a second, emulated click.
#include <emscripten/html5.h>

#include "platform/backend.h"

namespace knotwork::platform {

class WebBackend final : public Backend {
 public:
  WebBackend() = default;
  ~WebBackend() override;

  bool Open(const WindowOptions& options) override;
  void PollEvents(std::vector<BackendEvent>& out) override;
  int DrawableWidth() const override { return drawableW_; }
  int DrawableHeight() const override { return drawableH_; }
  float PixelRatio() const override { return pixelRatio_; }
  void Share(const std::string& query, const std::string& text) override;
  void Present() override {}  // the browser shows the frame when the callback returns
  double Now() const override;
  void Run(std::function<bool()> frame) override;
  bool TouchScreen() const override { return touchSeen_; }
  // navigator.vibrate, where the browser offers it.
  void Vibrate(int milliseconds) override;

 private:
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
  static void Loop(void* self);
  void UpdateSize();

  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::vector<BackendEvent> pending_;
  std::function<bool()> frame_;
  int drawableW_ = 0, drawableH_ = 0;
  double cssW_ = 0, cssH_ = 0;
  float pixelRatio_ = 1;
  bool touchSeen_ = false;
  bool mouseDown_ = false;
};

}  // namespace knotwork::platform
