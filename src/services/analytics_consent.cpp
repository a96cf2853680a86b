/*
 * Stores the player's yes or no as 1 or 0 in the preferences and passes it to the analytics
 * service through a scene component. A missing key means unanswered, which differs from a stored
 * no.
 */
#include "services/analytics_consent.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "services/analytics_opt_in_out.h"
#include "services/initialize_analytics.h"
#include "settings/preference_keys.h"

namespace knotwork {

bool AnalyticsConsent::Answered(const engine::PreferenceStore& prefs) { return prefs.HasKey(prefs::kAnalyticsConsent); }

bool AnalyticsConsent::Given(const engine::PreferenceStore& prefs) {
  return prefs.HasKey(prefs::kAnalyticsConsent) && prefs.GetInt(prefs::kAnalyticsConsent) == 1;
}

void AnalyticsConsent::Answer(engine::Engine& engine, bool allow) {
  engine::PreferenceStore& prefs = engine.Preferences();
  prefs.SetInt(prefs::kAnalyticsConsent, allow ? 1 : 0);
  prefs.Flush();
  engine::Scene& scene = engine.GetScene();
  AnalyticsOptInOut* optInOut = scene.FindObjectOfType<AnalyticsOptInOut>();
  // Without such a component in the scene one is created, so the answer reaches the service
  // anyway.
  if (!optInOut) {
    engine::SceneObject* holder = scene.CreateObject("Analytics Choice");
    optInOut = holder->AddComponent<AnalyticsOptInOut>();
  }
  // A successful opt-out sets analyticsConsentChecked inside this call; an opt-in leaves the flag
  // alone, which is why only a yes may need the check below.
  optInOut->OptInOut(allow);
  // The start-up of this run stopped at the missing consent; with a yes it
  // can finish now.
  if (allow && !InitializeAnalytics::analyticsConsentChecked)
    if (InitializeAnalytics* init = scene.FindObjectOfType<InitializeAnalytics>()) init->CheckAgain();
}

}  // namespace knotwork
