#pragma once
// The advertising service the game shows rewarded ads from, as an interface:
// initialise it with the game's id, a test-mode flag and a listener; load an
// ad for a placement; show a loaded one. Every outcome is told to the
// listener given with the request, always on the main thread and never
// inside the call that asked for it (on a later frame).
//
// A listener that is destroyed before its report is due is not called: the
// service checks each listener's lifetime token (AdsListener) first.
//
// One service serves the whole process. Until someone sets another, it is a
// LocalAdvertisementService (services/local_advertisement_service.h), whose
// "ad" is a short break drawn by the game itself.
#include <memory>
#include <string>

namespace knotwork {

namespace engine {
class Engine;
}

enum class AdsInitializationError {
  Internal,         // the service could not start
  InvalidArgument,  // for example an empty game id
  NotSupported,     // no ads on this device
};

enum class AdsLoadError {
  NotInitialized,    // loading was asked for before any initialisation
  InvalidPlacement,  // the service knows no placement of that id
  NoFill,            // no ad is available now
  Internal,
};

enum class AdsShowError {
  NotInitialized,
  NotReady,        // nothing was loaded for the placement
  AlreadyShowing,  // another ad is on the screen
  InvalidPlacement,
  Internal,
};

enum class AdsShowCompletionState {
  Completed,     // watched to the end
  Skipped,       // closed before the end
  Undetermined,  // the service cannot tell (the view was torn down)
};

// Printable names of the error kinds and states ("NoFill", "Skipped", ...).
const char* ToString(AdsInitializationError error);
const char* ToString(AdsLoadError error);
const char* ToString(AdsShowError error);
const char* ToString(AdsShowCompletionState state);

// Gives every listener a token that dies with it. Copies (template clones)
// get a token of their own.
class AdsListener {
 public:
  AdsListener() = default;
  AdsListener(const AdsListener&) : alive_(std::make_shared<char>()) {}
  AdsListener& operator=(const AdsListener&) { return *this; }
  virtual ~AdsListener() = default;
  std::weak_ptr<void> Lifetime() const { return alive_; }

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

class IAdsInitializationListener : public virtual AdsListener {
 public:
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(AdsInitializationError error, const std::string& message) = 0;
};

class IAdsLoadListener : public virtual AdsListener {
 public:
  virtual void AdLoaded(const std::string& adUnitId) = 0;
  virtual void AdFailedToLoad(const std::string& adUnitId, AdsLoadError error, const std::string& message) = 0;
};

class IAdsShowListener : public virtual AdsListener {
 public:
  virtual void ShowFailed(const std::string& adUnitId, AdsShowError error, const std::string& message) = 0;
  virtual void ShowStarted(const std::string& adUnitId) = 0;
  virtual void AdClicked(const std::string& adUnitId) = 0;
  virtual void ShowCompleted(const std::string& adUnitId, AdsShowCompletionState state) = 0;
};

class IAdvertisementService {
 public:
  virtual ~IAdvertisementService() = default;
  virtual void Initialize(engine::Engine& engine, const std::string& gameId, bool testMode,
                          IAdsInitializationListener* listener) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void Load(engine::Engine& engine, const std::string& adUnitId, IAdsLoadListener* listener) = 0;
  virtual void Show(engine::Engine& engine, const std::string& adUnitId, IAdsShowListener* listener) = 0;
};

class AdvertisementService {
 public:
  static IAdvertisementService& Get();
  // The shared service; null goes back to a new local one.
  static std::shared_ptr<IAdvertisementService> Shared();
  static void Set(std::shared_ptr<IAdvertisementService> service);
};

}  // namespace knotwork
