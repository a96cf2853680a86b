#pragma once
// Starts the analytics service when it is created and settles consent: once
// the service has started and reports that no consent is required,
// `analyticsConsentChecked` becomes true and queued events may be sent. Its
// object survives scene changes; one per run is enough (the scene set-up
// creates it only when none survives from an earlier scene).
#include <memory>

#include "engine/component.h"

namespace knotwork {

class InitializeAnalytics : public engine::ComponentOf<InitializeAnalytics> {
 public:
  static bool analyticsConsentChecked;

  // Runs the start-up again (when the player has just given a consent the
  // first run found missing); nothing while one is still running.
  void CheckAgain();

 protected:
  void OnCreation() override;

 private:
  engine::Routine Initialize();
  std::shared_ptr<class IAnalyticsService> service_;
  std::shared_ptr<class AnalyticsOperation> step_;
  engine::RoutineId routine_{};
};

}  // namespace knotwork
