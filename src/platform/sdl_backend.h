#pragma once
// Desktop backend: an SDL2 window with an OpenGL ES 3.0 context. Works on X11
// (also Xvfb) and, with SDL_VIDEODRIVER=offscreen, with no display at all.
#include <SDL2/SDL.h>

#include "platform/backend.h"

namespace knotwork::platform {

class SdlBackend final : public Backend {
 public:
  SdlBackend() = default;
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  bool Open(const WindowOptions& options) override;
  void PollEvents(std::vector<BackendEvent>& out) override;
  int DrawableWidth() const override { return drawableW_; }
  int DrawableHeight() const override { return drawableH_; }
  float PixelRatio() const override { return pixelRatio_; }
  void Share(const std::string& query, const std::string& text) override;
  void Present() override;
  double Now() const override;
  void Run(std::function<bool()> frame) override;

  SDL_Window* Window() const { return window_; }

 private:
  void UpdateSizes();
  void Translate(const SDL_Event& e, std::vector<BackendEvent>& out);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool ownsVideo_ = false;
  int windowW_ = 0, windowH_ = 0;
  int drawableW_ = 0, drawableH_ = 0;
  float pixelRatio_ = 1;
  uint64_t startCounter_ = 0;
};

}  // namespace knotwork::platform
