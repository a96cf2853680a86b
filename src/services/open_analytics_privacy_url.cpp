/*
 * Asks the analytics service for its address at each press, storing none.
 */
#include "services/open_analytics_privacy_url.h"

#include "engine/engine.h"
#include "services/analytics_service.h"

namespace knotwork {

void OpenAnalyticsPrivacyUrl::OpenUrl() { GetEngine().OpenAddress(AnalyticsService::Get().PrivacyUrl()); }

}  // namespace knotwork
