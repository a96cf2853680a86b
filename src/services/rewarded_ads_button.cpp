/*
 * Takes one button through load, enable, show and load again, passing itself as listener to the
 * advertising service. The answers come back through AdLoaded and ShowCompleted, which act just on
 * the placement chosen in OnCreation.
 */
#include "services/rewarded_ads_button.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/widgets.h"
#include "services/ads_initializer.h"

namespace knotwork {

void RewardedAdsButton::OnCreation() {
  _adUnitId = AdsInitializer::runsOnIOS ? _iOSAdUnitId : _androidAdUnitId;
  // Before LoadAd, so even an answer given inside that call would leave the button enabled.
  if (_showAdButton) _showAdButton->interactable = false;
  LoadAd();
}

void RewardedAdsButton::LoadAd() {
  Log::Info("Loading Ad: " + _adUnitId);
  AdvertisementService::Get().Load(GetEngine(), _adUnitId, this);
}

void RewardedAdsButton::AdLoaded(const std::string& adUnitId) {
  Log::Info("Ad Loaded: " + adUnitId);
  if (adUnitId != _adUnitId || !_showAdButton) return;
  // Once: a second handler would show two ads for one press.
  if (showHandler_ == 0) showHandler_ = _showAdButton->onPress.Add([this] { ShowAd(); });
  _showAdButton->interactable = true;
}

void RewardedAdsButton::ShowAd() {
  if (_showAdButton) _showAdButton->interactable = false;
  AdvertisementService::Get().Show(GetEngine(), _adUnitId, this);
}

void RewardedAdsButton::ShowCompleted(const std::string& adUnitId, AdsShowCompletionState state) {
  // A view that was skipped or ended undetermined stops here, with no reward and no new load.
  if (adUnitId != _adUnitId || state != AdsShowCompletionState::Completed) return;
  Log::Info("Rewarded ad completed");
  LoadAd();
  onAdCompleted.Invoke();
}

void RewardedAdsButton::AdFailedToLoad(const std::string& adUnitId, AdsLoadError error, const std::string& message) {
  Log::Info("Error loading Ad Unit " + adUnitId + ": " + ToString(error) + " - " + message);
}

void RewardedAdsButton::ShowFailed(const std::string& adUnitId, AdsShowError error, const std::string& message) {
  Log::Info("Error showing Ad Unit " + adUnitId + ": " + ToString(error) + " - " + message);
}

void RewardedAdsButton::OnDestroy() {
  // Id 0 means not connected. The handler captures this component, so left in place it would call
  // a destroyed object when the button is pressed.
  if (_showAdButton && showHandler_ != 0) _showAdButton->onPress.Remove(showHandler_);
  showHandler_ = 0;
}

void RewardedAdsButton::AfterClone(const engine::CloneMap& map) {
  map.Remap(_showAdButton);
  // The clone connects its own handler when its first ad loads.
  showHandler_ = 0;
}

}  // namespace knotwork
