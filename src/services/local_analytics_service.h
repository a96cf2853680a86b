#pragma once
// The game's own analytics service: every event becomes one JSON line
// {"name": ..., "parameters": {...}, "time": "<UTC, ISO 8601>"} appended to
// "analytics.jsonl" in the persistent data folder when flushed. Nothing
// leaves the device.
//
// Start-up and the consent check complete on the frame after they are asked
// for, like a real service that talks to a server. The check reports the
// consent AnalyticsConsent::kIdentifier until the player has answered the
// first-start question (services/analytics_consent.h), and further ones
// when the preference store holds "AnalyticsRequiredConsents": a comma-
// separated list of consent identifiers (so a test, or a build for a region
// with consent rules, can require some). After an opt-out nothing is
// recorded, in this run or later ones (the choice is kept in
// "analytics.optout" in the data folder) until the player opts in again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/analytics_service.h"

namespace knotwork {

class LocalAnalyticsService : public IAnalyticsService, public std::enable_shared_from_this<LocalAnalyticsService> {
 public:
  static constexpr const char* kRequiredConsentsKey = "AnalyticsRequiredConsents";
  // "analytics.jsonl" is rotated before it would pass this size: the newest
  // events, up to half of it, are kept.
  static constexpr size_t kMaxEventsFileBytes = 1 << 20;
  // Events kept in memory while the file cannot be written.
  static constexpr size_t kMaxUnflushed = 1000;

  // The privacy address; empty: our privacy page among the game's assets
  // (DefaultPrivacyUrl).
  explicit LocalAnalyticsService(std::string privacyUrl = {});

  std::shared_ptr<AnalyticsOperation> StartServices(engine::Engine& engine) override;
  std::shared_ptr<AnalyticsOperation> CheckForRequiredConsents(engine::Engine& engine) override;
  void CustomData(const std::string& name, const AnalyticsParameters& parameters) override;
  void Flush() override;
  void OptOut() override;
  void OptIn() override;
  std::string PrivacyUrl() const override { return privacyUrl_; }

  bool Started() const { return started_; }
  bool OptedOut() const;
  // Where flushed events go, and the opt-out mark.
  static std::string EventsFile();
  static std::string OptOutFile();
  // file:// address of assets/privacy.html ($KNOTWORK_ASSETS_DIR, else the
  // source tree's assets); in the browser the page beside the game's page.
  static std::string DefaultPrivacyUrl();

  // Completes the operations asked for before `frame` (the engine's frame
  // counter); run once per frame by a small component the service puts in
  // the scene.
  void CompleteDue(int64_t frame);

 private:
  struct Pending {
    std::shared_ptr<AnalyticsOperation> op;
    int64_t frame;
    enum class Kind { Start, ConsentCheck } kind;
    std::vector<std::string> identifiers;
  };
  void Schedule(engine::Engine& engine, Pending pending);

  std::string privacyUrl_;
  bool started_ = false;
  std::vector<Pending> pending_;
  std::vector<std::string> lines_;  // recorded, not yet flushed
  bool flushFailing_ = false;
};

}  // namespace knotwork
