/*
 * Chooses the game id for the device and starts the advertising service on creation, passing
 * itself as the listener so that the outcome comes back to the two logging callbacks.
 */
#include "services/ads_initializer.h"

#include "core/log.h"
#include "engine/engine.h"

namespace knotwork {

bool AdsInitializer::runsOnIOS = false;

void AdsInitializer::OnCreation() {
  Log::Info("Start initialize Ads");
  InitializeAds();
}

void AdsInitializer::InitializeAds() {
  // Read at this moment, so runsOnIOS must be set before the component is created.
  _gameId = runsOnIOS ? _iOSGameId : _androidGameId;
  AdvertisementService::Get().Initialize(GetEngine(), _gameId, _testMode, this);
}

void AdsInitializer::OnInitializationComplete() { Log::Info("Ads initialization complete."); }

void AdsInitializer::OnInitializationFailed(AdsInitializationError error, const std::string& message) {
  Log::Info(std::string("Ads initialization failed: ") + ToString(error) + " - " + message);
}

}  // namespace knotwork
