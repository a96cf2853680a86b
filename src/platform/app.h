#pragma once
// The game on a screen: a backend's window, the renderer, the font, sound
// and the engine, run one frame at a time by the backend's main loop. Both
// mains (desktop and browser) are this plus their scene registration.
//
// One frame: the backend's events → the engine's input snapshot → the
// engine's Frame(dt) → the scene drawn (3D views, then widgets) → sounds →
// shown. Drawing reads the scene and never changes it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/font.h"
#include "platform/renderer.h"
#include "platform/scene_bridge.h"

namespace knotwork::platform {

struct AppOptions {
  WindowOptions window;
  std::filesystem::path assetsFolder;  // empty: the engine's default
  // Registers the game's scenes by build index.
  std::function<void(engine::Engine&)> registerScenes;
  int firstScene = 0;
  // Frames per second at most where the display does not pace us (a
  // virtual X server has no vertical sync); 0 for no cap.
  int maxFps = 60;
};

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the window, loads the font, opens sound (silent without a device),
  // creates the engine and loads the first scene. False when there is no
  // window or GL context (logged).
  bool Start(const AppOptions& options);
  // One frame; false once the player closed the window or the game quit.
  bool Frame();
  // Runs Frame() from the backend's main loop.
  void Run();

  engine::Engine& GetEngine() { return *engine_; }
  Backend& GetBackend() { return *backend_; }
  Renderer& GetRenderer() { return renderer_; }
  int64_t FramesDrawn() const { return framesDrawn_; }
  // Milliseconds the last frame took to draw (renderer work, GPU included).
  double LastDrawMilliseconds() const { return lastDrawMs_; }

  // Called after each drawn frame (the last picture is still in the back
  // buffer): screenshots, debug queries.
  std::function<void(App&)> afterFrame;
  // Called once, after the first frame is on screen.
  std::function<void(App&)> onFirstFrame;

  // The last drawn frame as RGB rows from the top (call from afterFrame).
  std::vector<uint8_t> ReadFrame();

 private:
  std::unique_ptr<Backend> backend_;
  Font font_;
  Renderer renderer_;
  Audio audio_;
  std::unique_ptr<engine::Engine> engine_;
  InputBridge input_;
  std::unique_ptr<SceneBridge> scene_;
  AppOptions options_;
  double lastTime_ = 0;
  int64_t framesDrawn_ = 0;
  double lastDrawMs_ = 0;
  bool quit_ = false;
};

}  // namespace knotwork::platform
