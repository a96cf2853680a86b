#pragma once
// Engine: the scene, the frame clock, input, the scene loader, the
// preference store and the asset loader, with no window and no GPU. The
// platform owns the main loop and calls Frame() once per displayed frame;
// tests do the same through the Harness (harness.h).
//
// One frame, in order:
//   1. frame clock and input snapshot taken, screen size applied
//   2. widget layout (when the screen changed) and pointer routing to widgets
//   3. start hooks due (components added since, in creation order)
//   4. frame updates (EachFrame), in creation order
//   5. waiting routines due, in the order they were started
//   6. completions of asynchronous loads asked for in earlier frames
//   7. destructions scheduled during the frame, then the widget layout pass
//   8. a scene change asked for (at once during this frame, or an
//      asynchronous one whose load has completed)
// after which the platform renders what the scene holds.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/vector.h"
#include "engine/asset_loader.h"
#include "engine/input.h"
#include "engine/preference_store.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"

namespace knotwork::engine {

class PointerRouter;

struct FrameTime {
  float deltaTime = 0;             // seconds of the current frame
  double time = 0;                 // seconds since the engine started
  double timeSinceSceneLoad = 0;   // seconds since the current scene was loaded
  int64_t frameCount = 0;          // frames run so far, this one included
};

struct EngineOptions {
  Vector2Int screenSize{1080, 1920};
  // Where the asset loader reads; empty: $KNOTWORK_ASSETS_DIR, else the
  // source tree's assets/.
  std::filesystem::path assetsFolder;
  // Empty: the default location (see preference_store.h).
  std::filesystem::path preferencesFile;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  explicit Engine(Vector2Int screenSize);
  // Orderly exit: the scene is torn down (disable and destroy hooks run) and
  // the preference store is written if it changed.
  ~Engine();
  // The same orderly exit, ahead of destruction; the engine is empty after.
  void Shutdown();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame (see above).
  void Frame(float dt, const InputSnapshot& input, Vector2Int screenSize);
  void Frame(float dt, const InputSnapshot& input) { Frame(dt, input, screenSize_); }
  bool InFrame() const { return inFrame_; }

  Scene& GetScene() { return *scene_; }
  const Scene& GetScene() const { return *scene_; }
  const FrameTime& Time() const { return time_; }
  // The frame's input as the platform gave it.
  const InputSnapshot& Input() const { return input_; }
  // The same less every pointer that went down on a raycast-target graphic
  // (a control, a card): from that press until it lifts, the widgets alone
  // have it, so a tap on a button never also lands on the puzzle beneath.
  // What components read (Component::Input()).
  const InputSnapshot& SceneInput() const { return sceneInputFiltered_ ? sceneInput_ : input_; }
  // While something covers the whole game (a rewarded break), components
  // read an empty input snapshot, so a tap on the cover neither draws on the
  // puzzle nor turns it; widgets still get the pointer. Counted: every hold
  // needs its release.
  void HoldSceneInput() { ++inputHolds_; }
  void ReleaseSceneInput() {
    if (inputHolds_ > 0) --inputHolds_;
  }
  bool SceneInputHeld() const { return inputHolds_ > 0; }
  Vector2Int ScreenSize() const { return screenSize_; }
  void SetScreenSize(Vector2Int size);
  // Screen pixels per point (window point, CSS pixel): 1 on a plain screen,
  // 2 or 3 on high-density ones. Gestures are measured in points so that a
  // pinch or a drag feels the same on every screen; the platform sets it.
  float PixelRatio() const { return pixelRatio_; }
  void SetPixelRatio(float ratio) { pixelRatio_ = ratio > 0 ? ratio : 1.0f; }

  // A short buzz of the device, where it has one (a phone's browser): the
  // game asks, the platform takes the requests after the frame and acts on
  // them or drops them.
  void Vibrate(int milliseconds) { vibrations_.push_back(milliseconds); }
  std::vector<int> TakeVibrations() { return std::exchange(vibrations_, {}); }

  // Scenes by build index.
  SceneLoader& Scenes() { return loader_; }
  void RegisterScene(int buildIndex, std::string name, SceneSetUp setUp) {
    loader_.Register(buildIndex, std::move(name), std::move(setUp));
  }
  // Throws std::out_of_range for an unregistered build index.
  void LoadScene(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  PreferenceStore& Preferences() { return *preferences_; }
  AssetLoader& Assets() { return assets_; }

  // Quitting and opening addresses are the platform's business; the engine
  // records the request and the platform acts on it after the frame.
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  void OpenAddress(const std::string& url);
  const std::vector<std::string>& OpenedAddresses() const { return opened_; }
  std::function<void(const std::string&)> onOpenAddress;
  // Shares a link to the running game with `query` added ("p=C4-5-K7Q2X"):
  // the browser offers its share sheet where it has one, else copies the
  // link; where the game has no address (the desktop) `text` is copied.
  void Share(const std::string& query, const std::string& text);
  // Every share asked for, as "query text".
  const std::vector<std::string>& Shared() const { return shared_; }
  std::function<void(const std::string&, const std::string&)> onShare;

  const RoutineClock& Clock() const { return clock_; }

 private:
  friend class Scene;
  void SwitchScene(int buildIndex);

  Vector2Int screenSize_;
  float pixelRatio_ = 1;
  std::vector<int> vibrations_;
  bool screenChanged_ = true;
  std::unique_ptr<PreferenceStore> preferences_;
  AssetLoader assets_;
  SceneLoader loader_;
  std::unique_ptr<Scene> scene_;
  FrameTime time_;
  RoutineClock clock_;
  InputSnapshot input_;
  InputSnapshot sceneInput_;
  bool sceneInputFiltered_ = false;
  int inputHolds_ = 0;
  bool inFrame_ = false;
  bool quitRequested_ = false;
  std::vector<std::string> opened_;
  std::vector<std::string> shared_;

  int switchTo_ = -1;
  // When the preferences first changed since they were last written (-1:
  // nothing to write).
  double preferencesChangedAt_ = -1;
  struct AsyncSceneLoad {
    int buildIndex;
    int64_t frame;
    std::shared_ptr<AsyncOperation> op;
  };
  std::vector<AsyncSceneLoad> asyncLoads_;
  std::unique_ptr<PointerRouter> router_;
};

}  // namespace knotwork::engine
