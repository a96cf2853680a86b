#pragma once
// Starts the advertising service when it is created, with the game's id for
// the device it runs on and the test-mode flag, and logs how that went. The
// ids are the scene set-up's settings; the game holds no secret of its own.
#include <string>

#include "engine/component.h"
#include "services/advertisement_service.h"

namespace knotwork {

class AdsInitializer : public engine::ComponentOf<AdsInitializer>, public IAdsInitializationListener {
 public:
  // Designer-set.
  std::string _androidGameId;
  std::string _iOSGameId;
  bool _testMode = true;
  // The id actually used.
  std::string _gameId;

  // Whether the game runs on an iOS device (the platform's main sets it);
  // everywhere else the Android ids serve.
  static bool runsOnIOS;

  void InitializeAds();
  void OnInitializationComplete() override;
  void OnInitializationFailed(AdsInitializationError error, const std::string& message) override;

 protected:
  void OnCreation() override;
};

}  // namespace knotwork
