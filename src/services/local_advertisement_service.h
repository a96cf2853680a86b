#pragma once
// The game's own advertising service: no network, nobody else's code. A
// "rewarded ad" is a short full-screen break drawn by the game with engine
// widgets (services/rewarded_break.h): a few seconds with a countdown, and a
// close control that reports the view as skipped before the end and as
// completed after it.
//
// Like a service that talks to a server, nothing is answered inside the
// call: initialisation completes on the next frame, a load `loadSeconds`
// later (and never before initialisation has), a show opens the break on
// the next frame, and its end is told on the frame after the break closes.
// It serves the two rewarded placements kRewardedAndroid and kRewardedIOS;
// any game id that is not empty is accepted.
//
// Test switches make initialising, loading or showing fail, as a device
// without ads or a server without an ad to give would. They are also read
// from the preference store (kFailuresKey: a comma-separated list of
// "initialize", "load", "show") when the service starts, so a build can be
// tried with failures without a code change.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "services/advertisement_service.h"

namespace knotwork {

class LocalAdvertisementService : public IAdvertisementService,
                                  public std::enable_shared_from_this<LocalAdvertisementService> {
 public:
  static constexpr const char* kRewardedAndroid = "Rewarded_Android";
  static constexpr const char* kRewardedIOS = "Rewarded_iOS";
  static constexpr const char* kFailuresKey = "AdsTestFailures";

  bool failInitialize = false;
  bool failLoad = false;
  bool failShow = false;
  float loadSeconds = 0.5f;   // how long "fetching" an ad takes
  float breakSeconds = 5.0f;  // the break's countdown

  void Initialize(engine::Engine& engine, const std::string& gameId, bool testMode,
                  IAdsInitializationListener* listener) override;
  bool IsInitialized() const override { return state_ == State::Initialized; }
  void Load(engine::Engine& engine, const std::string& adUnitId, IAdsLoadListener* listener) override;
  void Show(engine::Engine& engine, const std::string& adUnitId, IAdsShowListener* listener) override;

  bool TestMode() const { return testMode_; }
  bool Showing() const { return showing_; }
  // Loaded and not yet shown.
  bool Ready(const std::string& adUnitId) const { return loaded_.count(adUnitId) > 0; }
  // How many breaks have been opened.
  int BreaksShown() const { return breaksShown_; }

  // Delivers the reports that are due; run once per frame by a small
  // component the service puts in the scene.
  void DeliverDue(int64_t frame, double time);

 private:
  enum class State { None, Initializing, Initialized, Failed };
  struct Pending {
    int64_t frame;       // delivered on a later frame than this one
    double notBefore;    // engine time
    bool afterInitialization;
    std::weak_ptr<void> listener;
    std::function<void()> deliver;
  };
  void Schedule(engine::Engine& engine, std::weak_ptr<void> listener, std::function<void()> deliver,
                float delay = 0, bool afterInitialization = false);
  void ReadFailureSwitches(engine::Engine& engine);
  void OpenBreak(engine::Engine& engine, const std::string& adUnitId, IAdsShowListener* listener,
                 std::weak_ptr<void> lifetime);
  static bool Serves(const std::string& adUnitId);

  State state_ = State::None;
  bool testMode_ = false;
  bool showing_ = false;
  int breaksShown_ = 0;
  std::set<std::string> loaded_;
  std::vector<Pending> pending_;
};

}  // namespace knotwork
