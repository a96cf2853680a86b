#pragma once
// The player's answer to "may anonymous play statistics be kept on this
// device?", asked once on the first start. The answer lives in the
// preference store; until there is one, the local analytics service reports
// a required consent, so the start-up keeps every event queued and nothing
// is written. A "no" reaches the service at once (it records nothing from
// then on); a "yes" opts in and checks consent again, so the queued events
// of this run go out with the next one.
namespace knotwork {

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

class AnalyticsConsent {
 public:
  // The consent identifier the local service reports while unanswered.
  static constexpr const char* kIdentifier = "local_play_statistics";

  static bool Answered(const engine::PreferenceStore& prefs);
  static bool Given(const engine::PreferenceStore& prefs);
  // Stores the answer (flushed at once: the choice must survive a crash)
  // and tells the service.
  static void Answer(engine::Engine& engine, bool allow);
};

}  // namespace knotwork
