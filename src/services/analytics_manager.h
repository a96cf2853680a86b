#pragma once
// The one entry point of every usage event. Until the analytics start-up has
// settled consent (InitializeAnalytics::analyticsConsentChecked), events are
// queued; the first event after that sends the queue, oldest first, and then
// itself.
//
// The queue keeps the newest kMaxQueued events: a run in which consent is
// never settled would otherwise grow it without limit. When it first has to
// drop one, one error line says so.
#include <cstddef>
#include <deque>
#include <string>

#include "services/analytics_service.h"

namespace knotwork {

class AnalyticsManager {
 public:
  static constexpr size_t kMaxQueued = 1000;

  static std::deque<std::string> names;
  static std::deque<AnalyticsParameters> dicts;

  static void FireEvent(const std::string& name, AnalyticsParameters dict);
  // Passes one event to the service now ("Analytics not initialized" and the
  // event is dropped when the service has not started).
  static void SendEvent(const std::string& name, const AnalyticsParameters& dict);

  // Empties the queue, as at the start of a new run.
  static void Reset();

 private:
  static bool overflowReported_;
};

}  // namespace knotwork
