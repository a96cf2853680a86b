/*
 * Keeps the process-wide analytics service in one function-local pointer, created on first request
 * and replaced by Set. Get returns a bare reference that a later Set can leave dangling, so
 * long-lived users hold Shared().
 */
#include "services/analytics_service.h"

#include "services/local_analytics_service.h"

namespace knotwork {

namespace {
std::shared_ptr<IAnalyticsService>& Current() {
  static std::shared_ptr<IAnalyticsService> service;
  return service;
}
}  // namespace

std::shared_ptr<IAnalyticsService> AnalyticsService::Shared() {
  if (!Current()) Current() = std::make_shared<LocalAnalyticsService>();
  return Current();
}

IAnalyticsService& AnalyticsService::Get() { return *Shared(); }

void AnalyticsService::Set(std::shared_ptr<IAnalyticsService> service) { Current() = std::move(service); }

}  // namespace knotwork
