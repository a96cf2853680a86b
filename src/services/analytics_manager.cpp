/*
 * Holds usage events back until consent is settled, then sends them in the order they came. names
 * and dicts are parallel queues: entry i of one belongs to entry i of the other, so each push and
 * pop must touch both.
 */
#include "services/analytics_manager.h"

#include "core/log.h"
#include "services/initialize_analytics.h"

namespace knotwork {

std::deque<std::string> AnalyticsManager::names;
std::deque<AnalyticsParameters> AnalyticsManager::dicts;
bool AnalyticsManager::overflowReported_ = false;

void AnalyticsManager::FireEvent(const std::string& name, AnalyticsParameters dict) {
  if (!InitializeAnalytics::analyticsConsentChecked) {
    if (names.size() >= kMaxQueued) {
      if (!overflowReported_) {
        Log::Error("Analytics queue full (" + std::to_string(kMaxQueued) +
                   " events waiting for consent): dropping the oldest events");
        overflowReported_ = true;
      }
      names.pop_front();
      dicts.pop_front();
    }
    names.push_back(name);
    dicts.push_back(std::move(dict));
    return;
  }
  while (!names.empty()) {
    // Passed by reference into the queue, so the entries may be popped only after the call
    // returns.
    SendEvent(names.front(), dicts.front());
    names.pop_front();
    dicts.pop_front();
  }
  // The queue is empty again, so a later overflow gets its own error line.
  overflowReported_ = false;
  SendEvent(name, dict);
}

void AnalyticsManager::SendEvent(const std::string& name, const AnalyticsParameters& dict) {
  IAnalyticsService& service = AnalyticsService::Get();
  try {
    service.CustomData(name, dict);
    service.Flush();
    Log::Info("send analytics event: " + name);
  } catch (const AnalyticsNotInitializedException&) {
    Log::Error("Analytics not initialized");
  }
}

void AnalyticsManager::Reset() {
  names.clear();
  dicts.clear();
  overflowReported_ = false;
}

}  // namespace knotwork
