/*
 * Drives an Engine without a window: the input methods record pointer, wheel and key changes in
 * input_, and Step takes a snapshot of them for each frame it runs. Gestures step between their
 * changes, so the game sees press, movement and release in separate frames. Each harness has a
 * temporary folder for its preferences and, unless the test chose its own data folder, for saved
 * data; the engine is shut down before that folder is deleted.
 */
#include "engine/harness.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/camera.h"

namespace knotwork::engine {

Harness::Harness(Vector2Int screenSize, float frameDt) : Harness(EngineOptions{screenSize, {}, {}}, frameDt) {}

namespace {

std::filesystem::path NewFolder() {
  // The process id separates test programs running side by side, the counter the harnesses within
  // one. remove_all clears what an earlier process with the same id left.
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("knotwork-harness-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Set by a harness (and so replaced by the next one), as opposed to by the
// test itself.
std::string g_harnessDataDir;

}  // namespace

EngineOptions Harness::Prepare(EngineOptions options, const std::filesystem::path& folder) {
  if (options.preferencesFile.empty()) options.preferencesFile = folder / "config" / "preferences.toml";
  return options;
}

// The order matters: both later initialisers use folder_, and the data variable must be set before
// engine_ is built, because the engine's constructor already cleans up the data folder.
Harness::Harness(EngineOptions options, float frameDt)
    : dt(frameDt),
      folder_(NewFolder()),
      ownsDataDir_([this] {
        const char* env = std::getenv("KNOTWORK_DATA_DIR");
        if (env && *env && g_harnessDataDir != env) return false;
        g_harnessDataDir = (folder_ / "data").string();
        ::setenv("KNOTWORK_DATA_DIR", g_harnessDataDir.c_str(), 1);
        return true;
      }()),
      engine_(Prepare(std::move(options), folder_)) {}

Harness::~Harness() {
  // The engine's orderly exit (hooks, preferences) happens before the folder
  // goes: engine_ is destroyed after this body, so end it by hand first.
  engine_.Shutdown();
  // A newer harness may have taken the variable over, so it is unset only while it still names
  // this harness's folder.
  if (ownsDataDir_ && g_harnessDataDir == (folder_ / "data").string()) {
    ::unsetenv("KNOTWORK_DATA_DIR");
    g_harnessDataDir.clear();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Frame(dt, input_.NextSnapshot(), engine_.ScreenSize());
}

void Harness::StepSeconds(double seconds) {
  // The small margin absorbs rounding in the summed frame times. With dt 0.25, 0.5 seconds takes
  // two frames; zero seconds still runs one.
  const double end = engine_.Time().time + seconds - 1e-9;
  do Step(); while (engine_.Time().time < end);
}

bool Harness::StepUntil(const std::function<bool()>& done, int maxFrames) {
  // The condition is tested after each frame, not before the first, so one that already holds
  // still costs a frame.
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    if (done()) return true;
  }
  return false;
}

void Harness::Press(Vector2 screen) {
  pointerAt_ = screen;
  pointerDown_ = true;
  if (pointer == Pointer::Mouse) {
    input_.MouseMove(screen);
    input_.MouseButton(0, true);
  } else {
    input_.TouchBegin(fingerId, screen);
  }
  Step();
}

// A lifted finger sends no move, but its position is remembered and the frame still runs.
void Harness::MoveTo(Vector2 screen) {
  pointerAt_ = screen;
  if (pointer == Pointer::Mouse)
    input_.MouseMove(screen);
  else if (pointerDown_)
    input_.TouchMove(fingerId, screen);
  Step();
}

void Harness::Release() {
  if (pointer == Pointer::Mouse)
    input_.MouseButton(0, false);
  else
    input_.TouchEnd(fingerId, pointerAt_);
  pointerDown_ = false;
  Step();
}

void Harness::Tap(Vector2 screen) {
  Press(screen);
  Release();
}

void Harness::Drag(const std::vector<Vector2>& points, int stepsPerSegment) {
  if (points.empty()) return;
  stepsPerSegment = std::max(1, stepsPerSegment);
  Press(points.front());
  for (size_t i = 1; i < points.size(); ++i)
    for (int s = 1; s <= stepsPerSegment; ++s) {
      // u reaches exactly 1, so each segment lands on its end point: from 0 to 100 in 4 steps the
      // pointer visits 25, 50, 75 and 100.
      const float u = static_cast<float>(s) / static_cast<float>(stepsPerSegment);
      MoveTo(points[i - 1] + (points[i] - points[i - 1]) * u);
    }
  Release();
}

Vector2 Harness::ToScreen(const Camera& camera, Vector3 world) { return Vector2(camera.WorldToScreenPoint(world)); }

void Harness::DragWorld(const Camera& camera, const std::vector<Vector3>& points, int stepsPerSegment) {
  if (points.empty()) return;
  stepsPerSegment = std::max(1, stepsPerSegment);
  Press(ToScreen(camera, points.front()));
  for (size_t i = 1; i < points.size(); ++i)
    for (int s = 1; s <= stepsPerSegment; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(stepsPerSegment);
      // Projected at each step: the camera may be moving.
      MoveTo(ToScreen(camera, points[i - 1] + (points[i] - points[i - 1]) * u));
    }
  Release();
}

void Harness::Wheel(float notches) {
  input_.Wheel({0, notches});
  Step();
}

void Harness::HoldKey(Key key, int frames) {
  input_.KeyChange(key, true);
  // The release gets a frame of its own, so PressKey takes two frames and PressKeyWith four.
  Step(std::max(1, frames));
  input_.KeyChange(key, false);
  Step();
}

void Harness::PressKey(Key key) { HoldKey(key, 1); }

void Harness::PressKeyWith(Key modifier, Key key) {
  input_.KeyChange(modifier, true);
  Step();
  PressKey(key);
  input_.KeyChange(modifier, false);
  Step();
}

void Harness::Pinch(Vector2 center, float startDistance, float endDistance, int frames, float angleDegrees) {
  const float a = angleDegrees * std::numbers::pi_v<float> / 180.0f;
  const Vector2 dir(std::cos(a), std::sin(a));
  const int f1 = fingerId + 100, f2 = fingerId + 101;
  auto place = [&](float distance, bool begin) {
    // Each finger sits half the distance from the centre: centre x 500, distance 200 and angle 0
    // give 400 and 600.
    const Vector2 p1 = center - dir * (distance * 0.5f), p2 = center + dir * (distance * 0.5f);
    if (begin) {
      input_.TouchBegin(f1, p1);
      input_.TouchBegin(f2, p2);
    } else {
      input_.TouchMove(f1, p1);
      input_.TouchMove(f2, p2);
    }
    return std::pair{p1, p2};
  };
  place(startDistance, true);
  Step();
  std::pair<Vector2, Vector2> last{};
  // At least one move must run, because the fingers are lifted at the positions stored in last.
  frames = std::max(1, frames);
  for (int i = 1; i <= frames; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(frames);
    last = place(startDistance + (endDistance - startDistance) * u, false);
    Step();
  }
  input_.TouchEnd(f1, last.first);
  input_.TouchEnd(f2, last.second);
  Step();
}

}  // namespace knotwork::engine
