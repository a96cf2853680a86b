#include "engine/engine.h"

#include <cstdlib>
#include <stdexcept>

#include "core/log.h"
#include "engine/data_folder.h"
#include "engine/pointer_router.h"

#ifndef KNOTWORK_DEFAULT_ASSETS
#define KNOTWORK_DEFAULT_ASSETS "assets"
#endif

namespace knotwork::engine {
namespace {

std::filesystem::path AssetsFolder(const std::filesystem::path& given) {
  if (const char* env = std::getenv("KNOTWORK_ASSETS_DIR"); env && *env) return env;
  if (!given.empty()) return given;
  return KNOTWORK_DEFAULT_ASSETS;
}

}  // namespace

Engine::Engine(Vector2Int screenSize) : Engine(EngineOptions{screenSize, {}, {}}) {}

Engine::Engine(EngineOptions options)
    : screenSize_(options.screenSize),
      preferences_(options.preferencesFile.empty() ? std::make_unique<PreferenceStore>()
                                                   : std::make_unique<PreferenceStore>(options.preferencesFile)),
      assets_(AssetsFolder(options.assetsFolder)),
      scene_(std::make_unique<Scene>(*this)),
      router_(std::make_unique<PointerRouter>()) {
  // Writes killed half-way (a crash, a phone closing the game) leave their
  // temporary files behind; the files they were replacing are whole.
  int removed = RemoveStaleTemporaryFiles(preferences_->File().parent_path());
  removed += RemoveStaleTemporaryFiles(DataFolder::Location());
  if (removed > 0)
    Log::Info("Removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
              " left by an interrupted write");
}

Engine::~Engine() {
  Shutdown();
  // The scene goes before the parts of the engine its last hooks might use.
  scene_.reset();
}

void Engine::Shutdown() {
  // Orderly exit: every object goes with its hooks, then the preferences
  // reach the disk.
  if (scene_) scene_->Clear(false);
  if (preferences_) preferences_->Flush();
}

void Engine::SetScreenSize(Vector2Int size) {
  if (size == screenSize_) return;
  screenSize_ = size;
  screenChanged_ = true;
}

void Engine::OpenAddress(const std::string& url) {
  opened_.push_back(url);
  if (onOpenAddress) onOpenAddress(url);
}

void Engine::Share(const std::string& query, const std::string& text) {
  shared_.push_back(query + " " + text);
  if (onShare) onShare(query, text);
}

void Engine::LoadScene(int buildIndex) {
  loader_.Get(buildIndex);  // an unknown index fails here, before anything changes
  if (inFrame_ || scene_->hookDepth_ > 0 || scene_->loading_)
    switchTo_ = buildIndex;
  else
    SwitchScene(buildIndex);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  loader_.Get(buildIndex);
  auto op = std::make_shared<AsyncOperation>();
  asyncLoads_.push_back({buildIndex, time_.frameCount, op});
  return op;
}

void Engine::SwitchScene(int buildIndex) {
  const SceneLoader::Entry entry = loader_.Get(buildIndex);
  // A scene change is a natural point to save the player's options.
  if (preferences_) preferences_->Flush();
  preferencesChangedAt_ = -1;
  scene_->Clear(true);
  scene_->BeginLoading(buildIndex, entry.name);
  time_.timeSinceSceneLoad = 0;
  try {
    entry.setUp(*scene_);
    // Creation hooks see the widgets laid out.
    scene_->ForceLayoutUpdate();
  } catch (const std::exception& e) {
    Log::Error("Error in the set-up of scene " + std::to_string(buildIndex) + " \"" + entry.name + "\": " + e.what());
  }
  scene_->FinishLoading();
  scene_->SweepIfIdle();
}

void Engine::Frame(float dt, const InputSnapshot& input, Vector2Int screenSize) {
  if (inFrame_) throw std::logic_error("Engine::Frame called from inside a frame");
  inFrame_ = true;
  ++time_.frameCount;
  time_.deltaTime = dt;
  time_.time += dt;
  time_.timeSinceSceneLoad += dt;
  clock_.frame = time_.frameCount;
  clock_.time = time_.time;
  input_ = input;
  assets_.currentFrame_ = time_.frameCount;
  SetScreenSize(screenSize);
  if (screenChanged_) scene_->ForceLayoutUpdate();
  screenChanged_ = false;
  router_->Route(*scene_, input_);
  // Most frames no pointer is on a widget: the scene reads the input as is.
  sceneInputFiltered_ = router_->AnyClaimed();
  if (sceneInputFiltered_) sceneInput_ = router_->ForScene(input_);

  scene_->RunStartPhase();
  scene_->RunFramePhase();
  scene_->RunRoutinePhase();
  assets_.CompleteDue(time_.frameCount);
  scene_->RunEndOfFrame();
  scene_->ForceLayoutUpdate();

  // Preferences reach the disk within a second of a change (a write that
  // fails is tried again a second later), so a killed session keeps them.
  if (preferences_ && preferences_->Modified()) {
    if (preferencesChangedAt_ < 0) {
      preferencesChangedAt_ = time_.time;
    } else if (time_.time - preferencesChangedAt_ >= 1.0) {
      preferences_->Flush();
      preferencesChangedAt_ = -1;
    }
  } else {
    preferencesChangedAt_ = -1;
  }

  // Scene changes asked for during the frame, then asynchronous ones whose
  // load has had its frame.
  inFrame_ = false;
  if (switchTo_ >= 0) {
    const int index = std::exchange(switchTo_, -1);
    SwitchScene(index);
  }
  std::vector<AsyncSceneLoad> due;
  for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();)
    if (it->frame < time_.frameCount) {
      due.push_back(*it);
      it = asyncLoads_.erase(it);
    } else {
      ++it;
    }
  for (auto& load : due) {
    SwitchScene(load.buildIndex);
    load.op->Complete();
  }
}

}  // namespace knotwork::engine
