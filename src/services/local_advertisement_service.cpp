/*
 * Answers ad requests inside the game by queueing closures in pending_ and running them from a
 * per-frame clock component. Initialize, Load and Show check the state and call Schedule, which
 * also makes sure the scene has a clock; DeliverDue then runs what is due if its lifetime token is
 * still alive. state_ decides whether loads and shows are accepted, loaded_ which placements hold
 * an ad, and showing_ keeps a second break from opening. The working order is Initialize, Load,
 * Show, with a fresh Load after each ad used up.
 */
#include "services/local_advertisement_service.h"

#include <stdexcept>
#include <utility>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "services/rewarded_break.h"

namespace knotwork {

namespace {

// Runs the service's clock: the engine has no frame callback for services,
// so a component on an object that survives scene changes stands in for it.
class AdsServiceClock : public engine::ComponentOf<AdsServiceClock> {
 public:
  // Weak, so the clock does not keep a replaced service alive; once the service is gone the clock
  // does nothing.
  std::weak_ptr<LocalAdvertisementService> service;

 protected:
  void EachFrame() override {
    // The lock also keeps the service alive through the whole delivery, which the queued closures
    // need because they capture a bare this.
    if (auto s = service.lock()) s->DeliverDue(GetEngine().Time().frameCount, GetEngine().Time().time);
  }
};

// Looks for a whole word in a comma-separated list, ignoring blanks and tabs around items: "load ,
// show" contains "load", but "loader" does not. An empty list yields one blank item and no match.
bool Contains(const std::string& list, const std::string& word) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string item = list.substr(start, end - start);
    const size_t first = item.find_first_not_of(" \t");
    const size_t last = item.find_last_not_of(" \t");
    if (first != std::string::npos && item.substr(first, last - first + 1) == word) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool LocalAdvertisementService::Serves(const std::string& adUnitId) {
  return adUnitId == kRewardedAndroid || adUnitId == kRewardedIOS;
}

void LocalAdvertisementService::Schedule(engine::Engine& engine, std::weak_ptr<void> listener,
                                         std::function<void()> deliver, float delay, bool afterInitialization) {
  std::weak_ptr<LocalAdvertisementService> self = weak_from_this();
  if (self.expired())
    throw std::logic_error("LocalAdvertisementService must be owned by a std::shared_ptr (make_shared)");
  bool clocked = false;
  // Only a clock bound to this very service counts; one left by an earlier service would never
  // deliver this queue.
  for (AdsServiceClock* clock : engine.GetScene().FindObjectsOfType<AdsServiceClock>())
    if (clock->service.lock().get() == this) clocked = true;
  if (!clocked) {
    engine::SceneObject* holder = engine.GetScene().CreateObject("Advertising service");
    holder->SurviveSceneChanges();
    holder->AddComponent<AdsServiceClock>()->service = self;
  }
  // A request made in frame 10 at time 2.0 with a delay of 0.5 is due in the first later frame
  // whose time is at least 2.5.
  pending_.push_back(Pending{engine.Time().frameCount, engine.Time().time + delay, afterInitialization,
                             std::move(listener), std::move(deliver)});
}

void LocalAdvertisementService::DeliverDue(int64_t frame, double time) {
  // Taken once before any report runs, so a load waiting for an initialisation that settles in
  // this pass goes out in a later one.
  const bool settled = state_ == State::Initialized || state_ == State::Failed;
  // Due reports leave pending_ before the first one runs: a report may queue another, and that
  // push_back would invalidate the iterator.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->frame < frame && it->notBefore <= time && (settled || !it->afterInitialization)) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // A report may ask for more (the next load after a completed view); those
  // wait for a later frame.
  for (Pending& p : due)
    if (!p.listener.expired()) p.deliver();
}

// Switches are only turned on here: a flag already set stays set even if its word has gone from
// the preference.
void LocalAdvertisementService::ReadFailureSwitches(engine::Engine& engine) {
  const std::string failures = engine.Preferences().GetString(kFailuresKey);
  if (Contains(failures, "initialize")) failInitialize = true;
  if (Contains(failures, "load")) failLoad = true;
  if (Contains(failures, "show")) failShow = true;
}

void LocalAdvertisementService::Initialize(engine::Engine& engine, const std::string& gameId, bool testMode,
                                           IAdsInitializationListener* listener) {
  ReadFailureSwitches(engine);
  testMode_ = testMode;
  // Initialising a started service again keeps it usable meanwhile, and its report is then a
  // completion whatever the id or switch says. A failed one gets a new try.
  if (state_ != State::Initialized) state_ = State::Initializing;
  // With no listener the state still has to settle: the service's own
  // lifetime keeps the report.
  std::weak_ptr<void> lifetime = listener ? listener->Lifetime() : std::weak_ptr<void>(weak_from_this());
  Schedule(engine, lifetime, [this, listener, gameId] {
    const bool initialized = state_ == State::Initialized;
    if (!initialized && failInitialize) {
      state_ = State::Failed;
      if (listener) listener->OnInitializationFailed(AdsInitializationError::NotSupported, "ads are switched off for this test");
    } else if (!initialized && gameId.empty()) {
      state_ = State::Failed;
      if (listener) listener->OnInitializationFailed(AdsInitializationError::InvalidArgument, "the game id is empty");
    } else {
      state_ = State::Initialized;
      if (listener) listener->OnInitializationComplete();
    }
  });
}

void LocalAdvertisementService::Load(engine::Engine& engine, const std::string& adUnitId, IAdsLoadListener* listener) {
  if (!listener) throw std::invalid_argument("LocalAdvertisementService::Load needs a listener");
  // Only a service never started or already failed is refused at once. While it is still
  // initialising, the request below waits for the outcome and the closure tests the state again.
  if (state_ == State::None || state_ == State::Failed) {
    Schedule(engine, listener->Lifetime(), [listener, adUnitId] {
      listener->AdFailedToLoad(adUnitId, AdsLoadError::NotInitialized, "the advertising service is not initialised");
    });
    return;
  }
  Schedule(
      engine, listener->Lifetime(),
      [this, listener, adUnitId] {
        if (state_ != State::Initialized)
          listener->AdFailedToLoad(adUnitId, AdsLoadError::NotInitialized, "the advertising service did not start");
        else if (!Serves(adUnitId))
          listener->AdFailedToLoad(adUnitId, AdsLoadError::InvalidPlacement, "no placement \"" + adUnitId + "\"");
        else if (failLoad)
          listener->AdFailedToLoad(adUnitId, AdsLoadError::NoFill, "no ad to give (test switch)");
        else {
          // Recorded before the listener is told, so a Show called from inside AdLoaded finds the
          // ad.
          loaded_.insert(adUnitId);
          listener->AdLoaded(adUnitId);
        }
      },
      loadSeconds, true);
}

void LocalAdvertisementService::Show(engine::Engine& engine, const std::string& adUnitId, IAdsShowListener* listener) {
  if (!listener) throw std::invalid_argument("LocalAdvertisementService::Show needs a listener");
  // The outer lambda may capture by reference because it is used only during this call; the queued
  // one outlives it and holds copies.
  auto fail = [&](AdsShowError error, std::string message) {
    Schedule(engine, listener->Lifetime(), [listener, adUnitId, error, message] {
      listener->ShowFailed(adUnitId, error, message);
    });
  };
  // The order of the checks decides which error is reported: an unknown placement gives
  // InvalidPlacement even while another ad is showing. A refused show returns before the erase, so
  // a loaded ad is kept.
  if (state_ != State::Initialized) return fail(AdsShowError::NotInitialized, "the advertising service is not initialised");
  if (!Serves(adUnitId)) return fail(AdsShowError::InvalidPlacement, "no placement \"" + adUnitId + "\"");
  if (showing_) return fail(AdsShowError::AlreadyShowing, "another ad is on the screen");
  if (!Ready(adUnitId)) return fail(AdsShowError::NotReady, "no ad loaded for \"" + adUnitId + "\"");
  if (failShow) return fail(AdsShowError::Internal, "the ad could not be shown (test switch)");
  // The loaded ad is used up now; the next show needs the next load.
  loaded_.erase(adUnitId);
  // Set at the request, not when the break opens, so a second Show in the same frame already gets
  // AlreadyShowing. It is cleared when the listener is found gone or when the break ends.
  showing_ = true;
  engine::Engine* e = &engine;
  std::weak_ptr<void> lifetime = listener->Lifetime();
  // Kept by the service's own lifetime: a listener gone before the break
  // opens must still leave the service free for the next show.
  Schedule(engine, weak_from_this(), [this, e, adUnitId, listener, lifetime] {
    if (lifetime.expired()) {
      showing_ = false;
      return;
    }
    OpenBreak(*e, adUnitId, listener, lifetime);
  });
}

void LocalAdvertisementService::OpenBreak(engine::Engine& engine, const std::string& adUnitId,
                                          IAdsShowListener* listener, std::weak_ptr<void> lifetime) {
  ++breaksShown_;
  // The break may end after the service is gone, so its callback holds a weak pointer and does
  // nothing in that case.
  std::weak_ptr<LocalAdvertisementService> self = weak_from_this();
  engine::Engine* e = &engine;
  RewardedBreak::Open(engine.GetScene(), breakSeconds, testMode_,
                      [self, e, adUnitId, listener, lifetime](AdsShowCompletionState state) {
                        auto service = self.lock();
                        if (!service) return;
                        // Freed before the report is queued and whether or not the listener still
                        // lives, so a new Show is possible from here on.
                        service->showing_ = false;
                        // Queued without touching the scene: a break torn
                        // down with its scene calls this from inside the
                        // teardown, when no object may be made.
                        service->pending_.push_back(Pending{e->Time().frameCount, e->Time().time, false, lifetime,
                                                            [listener, adUnitId, state] {
                                                              listener->ShowCompleted(adUnitId, state);
                                                            }});
                      });
  // Called directly, as this already runs inside a delivery on a frame after the Show.
  // ShowCompleted is queued for a later frame, so it cannot overtake this call.
  listener->ShowStarted(adUnitId);
}

}  // namespace knotwork
