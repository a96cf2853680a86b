#include "services/analytics_opt_in_out.h"

#include "core/log.h"
#include "services/analytics_service.h"
#include "services/initialize_analytics.h"

namespace knotwork {

void AnalyticsOptInOut::OptInOut(bool value) {
  IAnalyticsService& service = AnalyticsService::Get();
  if (value) {
    Log::Info("opt int");
    service.OptIn();
    return;
  }
  Log::Info("opt out");
  // Asked whatever the consent flag says: a player who opts out after a
  // start-up that needed no consent must not go on being recorded.
  try {
    service.OptOut();
  } catch (const ConsentCheckException& e) {
    Log::Error(e.what());
    return;
  }
  InitializeAnalytics::analyticsConsentChecked = true;
}

}  // namespace knotwork
