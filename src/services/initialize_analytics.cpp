#include "services/initialize_analytics.h"

#include <exception>
#include <stdexcept>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "services/analytics_service.h"

namespace knotwork {

bool InitializeAnalytics::analyticsConsentChecked = false;

void InitializeAnalytics::OnCreation() { routine_ = StartRoutine(Initialize()); }

void InitializeAnalytics::CheckAgain() {
  if (RoutineRunning(routine_)) return;
  routine_ = StartRoutine(Initialize());
}

namespace {
// A consent-check failure is the service's way of saying "not here, not
// now": logged, and events stay queued. Anything else is a real error.
bool ConsentCheckFailed(const AnalyticsOperation& op) {
  try {
    std::rethrow_exception(op.Error());
  } catch (const ConsentCheckException&) {
    Log::Error("analytics not initialized");
    return true;
  }
}
}  // namespace

engine::Routine InitializeAnalytics::Initialize() {
  Object()->SurviveSceneChanges();
  Log::Info("start initializing analytics");
  // The service and the steps are members, not locals of the routine: the
  // condition lambdas only capture `this`, which keeps clear of GCC 12's
  // trouble with non-trivial temporaries held across a suspension.
  service_ = AnalyticsService::Shared();

  step_ = service_->StartServices(GetEngine());
  co_await engine::WaitUntil{[this] { return step_->IsDone(); }};
  if (step_->Failed() && ConsentCheckFailed(*step_)) co_return;

  step_ = service_->CheckForRequiredConsents(GetEngine());
  co_await engine::WaitUntil{[this] { return step_->IsDone(); }};
  if (step_->Failed() && ConsentCheckFailed(*step_)) co_return;

  for (const std::string& id : step_->ConsentIdentifiers()) Log::Info(id);
  if (!step_->ConsentIdentifiers().empty()) throw std::runtime_error("consentidentifiers not 0");
  analyticsConsentChecked = true;
  Log::Info("finisehd initializing analytics");
}

}  // namespace knotwork
