#pragma once
// The ad button: loads a rewarded ad when it is created, lets the player
// press the button once an ad is ready, shows the ad on the press and loads
// the next one after a view watched to the end.
//
// The button is not interactable from creation until an ad has loaded, and
// again from a press until the next ad has loaded after a completed view. A
// failed load or show, or a skipped view, leaves it so until the scene is
// loaded again: nothing is retried. Every advertising error goes to the log
// as an information line; the player is not shown any.
//
// The button grants nothing itself. A completed view runs `onAdCompleted`
// (after its log line and the request for the next ad, so a reward that
// fails cannot keep the next ad away), where the scene set-up hands out the
// reward.
#include <string>

#include "engine/component.h"
#include "engine/handlers.h"
#include "services/advertisement_service.h"

namespace knotwork {

namespace engine {
class Button;
}

class RewardedAdsButton : public engine::ComponentOf<RewardedAdsButton>,
                          public IAdsLoadListener,
                          public IAdsShowListener {
 public:
  // Designer-set.
  engine::Button* _showAdButton = nullptr;
  std::string _androidAdUnitId = "Rewarded_Android";
  std::string _iOSAdUnitId = "Rewarded_iOS";  // read on iOS devices only
  // The placement id in use.
  std::string _adUnitId;

  engine::Handlers<> onAdCompleted;

  void LoadAd();
  void ShowAd();

  void AdLoaded(const std::string& adUnitId) override;
  void AdFailedToLoad(const std::string& adUnitId, AdsLoadError error, const std::string& message) override;
  void ShowFailed(const std::string& adUnitId, AdsShowError error, const std::string& message) override;
  void ShowStarted(const std::string& adUnitId) override {}
  void AdClicked(const std::string& adUnitId) override {}
  void ShowCompleted(const std::string& adUnitId, AdsShowCompletionState state) override;

 protected:
  void OnCreation() override;
  void OnDestroy() override;
  void AfterClone(const engine::CloneMap& map) override;

 private:
  // The press handler, connected on the first load only.
  engine::Handlers<>::Id showHandler_ = 0;
};

}  // namespace knotwork
