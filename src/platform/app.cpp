/*
 * Sets up the window, engine, font, renderer and sound, then advances the game one frame per call.
 * Start must succeed before Frame or Run, since the engine and scene bridge exist only from then
 * on. Each frame shares one clock reading between the time step and the frame cap.
 */
#include "platform/app.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/log.h"
#include "platform/gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
// POSIX leaves this declaration to the program. Passing it on gives xdg-open the game's own
// environment, including the display settings.
extern char** environ;
#endif

namespace knotwork::platform {

namespace {

// A file that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void OpenInBrowser(const std::string& url) {
  // Only web addresses; anything else could name a program or a file.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log::Error("Not opening " + url + ": not a web address");
    return;
  }
#ifdef __EMSCRIPTEN__
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
#else
  // No shell: the address is an argument, never a command line.
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
  // A non-zero result means no child was started, so there is nothing to wait for and the address
  // is logged instead.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::Info("Open " + url + " in a browser");
    return;
  }
  // Waiting for the child keeps it from staying behind as a zombie, and the separate thread keeps
  // the frame from blocking. The pid is copied because this function returns first.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
#endif
}

}  // namespace

App::App() : backend_(CreateBackend()) {}

// Left to themselves, members are destroyed in reverse order of declaration, which would take
// scene_ before engine_.
App::~App() {
  // The engine's orderly exit (disable hooks, preferences written) while
  // the GL context still exists.
  engine_.reset();
}

bool App::Start(const AppOptions& options) {
  options_ = options;
  if (!backend_->Open(options.window)) return false;
  engine::EngineOptions eo;
  eo.screenSize = {backend_->DrawableWidth(), backend_->DrawableHeight()};
  eo.assetsFolder = options.assetsFolder;
  engine_ = std::make_unique<engine::Engine>(eo);
  engine_->SetPixelRatio(backend_->PixelRatio());
  std::filesystem::path assets = options.assetsFolder;
  if (assets.empty()) {
    // A variable that is set but empty counts as unset.
    const char* env = std::getenv("KNOTWORK_ASSETS_DIR");
    assets = env && *env ? std::filesystem::path(env) : std::filesystem::path(KNOTWORK_DEFAULT_ASSET_DIR);
  }
  // The browser build ships the atlas baked at build time; the desktop
  // bakes it from the font file.
  if (!font_.LoadBaked(ReadAll(assets / "fonts" / "DejaVuSans.font")) &&
      !font_.Load(ReadAll(assets / "fonts" / "DejaVuSans.ttf")))
    Log::Error("No font in " + (assets / "fonts").string() + ": labels are not drawn");
  if (!renderer_.Init(&font_)) return false;
  audio_.Open();
  scene_ = std::make_unique<SceneBridge>(renderer_);
  engine_->onOpenAddress = OpenInBrowser;
  engine_->onShare = [this](const std::string& query, const std::string& text) { backend_->Share(query, text); };
  if (options.registerScenes) options.registerScenes(*engine_);
  engine_->LoadScene(options.firstScene);
  // Read after the scene has loaded, so loading time does not enter the first frame's step.
  lastTime_ = backend_->Now();
  return true;
}

bool App::Frame() {
  if (quit_) return false;
  std::vector<BackendEvent> events;
  backend_->PollEvents(events);
  const int W = backend_->DrawableWidth(), H = backend_->DrawableHeight();
  for (const BackendEvent& e : events) {
    if (e.kind == BackendEvent::Kind::Quit) quit_ = true;
    input_.Feed(e, H);
  }
  // The whole batch of events is fed before leaving, but the engine gets no further step.
  if (quit_) return false;

  const double now = backend_->Now();
  // A long stall (a dragged window, a background tab) must not become one
  // giant step for animations and routines.
  const float dt = static_cast<float>(std::clamp(now - lastTime_, 0.0, 0.1));
  // Stores the real time, not the clamped one: after a 2.5 s stall the step is 0.1 s and the
  // remaining 2.4 s are dropped rather than caught up.
  lastTime_ = now;
  engine_->SetPixelRatio(backend_->PixelRatio());
  engine_->Frame(dt, input_.NextSnapshot(), {W, H});
  for (int ms : engine_->TakeVibrations()) backend_->Vibrate(ms);

  const double drawStart = backend_->Now();
  DrawFrame frame;
  scene_->BuildViews(engine_->GetScene(), W, H, frame);
  scene_->BuildInterface(engine_->GetScene(), frame);
  renderer_.Render(frame);
  scene_->PlaySounds(engine_->GetScene(), audio_);
  ++framesDrawn_;
  // Must run before Present, while the picture can still be read back. The counter is already
  // raised, so the first call sees 1.
  if (afterFrame) afterFrame(*this);
  backend_->Present();
  lastDrawMs_ = (backend_->Now() - drawStart) * 1000.0;
  if (framesDrawn_ == 1 && onFirstFrame) onFirstFrame(*this);

  // Checked after drawing, so the frame in which the game asks to quit is still shown.
  if (engine_->QuitRequested()) return false;
#ifndef __EMSCRIPTEN__
  if (options_.maxFps > 0) {
    // Measured from the frame's start: at 60 fps the slot is about 16.7 ms, so 10 ms of work
    // leaves a sleep of about 6.7 ms. Remainders of 0.5 ms or less are not slept.
    const double frameEnd = now + 1.0 / options_.maxFps;
    const double left = frameEnd - backend_->Now();
    if (left > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(left));
  }
#endif
  return true;
}

void App::Run() {
  backend_->Run([this] { return Frame(); });
}

std::vector<uint8_t> App::ReadFrame() { return renderer_.ReadPixels(backend_->DrawableWidth(), backend_->DrawableHeight()); }

}  // namespace knotwork::platform
