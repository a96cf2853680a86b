// Usage events: the queue before consent, the start-up, opting out, and the
// local service's file, through real frames of the harness.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "engine/data_folder.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "services/analytics_manager.h"
#include "services/analytics_opt_in_out.h"
#include "services/analytics_service.h"
#include "services/initialize_analytics.h"
#include "services/local_analytics_service.h"
#include "settings/preference_keys.h"
#include "services/open_analytics_privacy_url.h"

namespace knotwork {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A service that fails the way it is told to, for the start-up's error paths.
class FailingService : public IAnalyticsService {
 public:
  // A null pointer, the default, means that step succeeds; a set one is the exception its
  // operation fails with.
  std::exception_ptr startError, checkError;
  std::shared_ptr<AnalyticsOperation> StartServices(engine::Engine&) override { return Done(startError); }
  std::shared_ptr<AnalyticsOperation> CheckForRequiredConsents(engine::Engine&) override { return Done(checkError); }
  void CustomData(const std::string&, const AnalyticsParameters&) override {}
  void Flush() override {}
  // Thrown straight out of the call, not carried by an operation as in the two steps above, so the
  // caller has to catch it itself.
  void OptOut() override { throw ConsentCheckException("consent check failed while opting out"); }
  void OptIn() override {}
  std::string PrivacyUrl() const override { return "https://example.invalid/privacy"; }

 private:
  // The operation is already finished when it is returned, so a caller has to cope with a result
  // that is there before it starts waiting.
  static std::shared_ptr<AnalyticsOperation> Done(std::exception_ptr error) {
    auto op = std::make_shared<AnalyticsOperation>();
    if (error) op->Fail(error);
    else op->Complete();
    return op;
  }
};

// The consent flag, the event queue and the current service are global and would leak from test to
// test, so they are reset both before and after each one. The harness is a member, so each test
// has its own engine.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    InitializeAnalytics::analyticsConsentChecked = false;
    AnalyticsManager::Reset();
    service = std::make_shared<LocalAnalyticsService>();
    AnalyticsService::Set(service);
    // The player said yes to play statistics on an earlier start.
    h.GetEngine().Preferences().SetInt(prefs::kAnalyticsConsent, 1);
    // withStartUp is read when the scene loads, so a test that wants no start-up clears it before
    // LoadScene(0).
    h.RegisterScene(0, "Menu", [this](engine::Scene& s) {
      if (withStartUp) s.CreateObject("Analytics")->AddComponent<InitializeAnalytics>();
    });
    h.RegisterScene(1, "Play", [](engine::Scene& s) { s.CreateObject("Board"); });
  }
  ~AnalyticsTest() override {
    InitializeAnalytics::analyticsConsentChecked = false;
    AnalyticsManager::Reset();
    AnalyticsService::Set(nullptr);
  }
  // Reads the file back one JSON value per line. A missing file gives an empty list, while a
  // cut-off line makes json::parse throw and fails the test.
  static std::vector<json> Recorded() {
    std::vector<json> out;
    std::ifstream in(LocalAnalyticsService::EventsFile());
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }
  static std::vector<std::string> RecordedNames() {
    std::vector<std::string> out;
    for (const json& j : Recorded()) out.push_back(j["name"]);
    return out;
  }
  LogCapture log;
  engine::Harness h{{540, 960}, 0.1f};
  std::shared_ptr<LocalAnalyticsService> service;
  bool withStartUp = true;
};

TEST_F(AnalyticsTest, StartUpCompletesOnLaterFramesAndThenTheQueueGoesOutInOrder) {
  // Fired before a scene is loaded: queueing needs neither a scene nor a started service.
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Cube_1"}});
  h.LoadScene(0);
  // Compares the whole log, so the queued event must not have written a line of its own.
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"start initializing analytics"});
  AnalyticsManager::FireEvent("TutorialStarted", {});
  h.Step();  // the services have started; the consent check is asked for
  EXPECT_TRUE(service->Started());
  EXPECT_FALSE(InitializeAnalytics::analyticsConsentChecked);
  h.Step();
  EXPECT_TRUE(InitializeAnalytics::analyticsConsentChecked);
  // The spelling is that of the logged text and has to match it letter for letter.
  EXPECT_TRUE(log.Contains("finisehd initializing analytics"));
  EXPECT_FALSE(fs::exists(LocalAnalyticsService::EventsFile())) << "nothing is sent before the next event";
  // Finishing the start-up does not empty the queue; the next FireEvent does that.
  EXPECT_EQ(AnalyticsManager::names.size(), 2u);

  h.LoadScene(1);  // the start-up's object survives; the queue lives for the run
  // This call sends the two waiting events first and then its own, which gives the order checked
  // below.
  AnalyticsManager::FireEvent("LevelFinished", {{"LevelName", "Cube_1"}, {"TimeSinceLevelLoad", 83}});
  EXPECT_TRUE(AnalyticsManager::names.empty());
  EXPECT_EQ(RecordedNames(), (std::vector<std::string>{"LevelLoad", "TutorialStarted", "LevelFinished"}));
  EXPECT_EQ(log.Count("send analytics event: LevelLoad"), 1u);
  EXPECT_NE(h.GetScene().FindObjectOfType<InitializeAnalytics>(), nullptr);
}

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithItsParametersAndTime) {
  h.LoadScene(0);
  // Two frames finish the start-up, one for the services and one for the consent check, so the
  // events below go straight to the file.
  h.Step(2);
  AnalyticsManager::FireEvent("HintUsed", {{"LevelName", "Torus_2"}, {"TimeSinceLevelLoad", 59}, {"HintsLeft", 4}});
  AnalyticsManager::FireEvent("TutorialStarted", {});
  const std::vector<json> lines = Recorded();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["parameters"], json::parse(R"({"LevelName":"Torus_2","TimeSinceLevelLoad":59,"HintsLeft":4})"));
  // Checked separately because the JSON library treats 4 and 4.0 as equal, so the comparison above
  // would not notice a number written as a float.
  EXPECT_TRUE(lines[0]["parameters"]["HintsLeft"].is_number_integer());
  // An event without parameters still has an empty object there, not null.
  EXPECT_EQ(lines[1]["parameters"], json::object());
  EXPECT_TRUE(std::regex_match(lines[1]["time"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
  // The parsed objects sort their keys, so the order in which the fields were written can be
  // checked only on the raw text. rfind with position 0 matches at the very start of the line.
  std::ifstream in(LocalAnalyticsService::EventsFile());
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind(R"({"name":"HintUsed","parameters":{"LevelName":"Torus_2")", 0), 0u) << first;
}

TEST_F(AnalyticsTest, ARequiredConsentKeepsEveryEventQueued) {
  h.GetEngine().Preferences().SetString(LocalAnalyticsService::kRequiredConsentsKey, "gdpr, pipl");
  h.LoadScene(0);
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Cube_1"}});
  // One frame more than a successful start-up takes, so consent still missing afterwards is not
  // just late.
  h.Step(3);
  EXPECT_TRUE(log.Contains("gdpr"));
  EXPECT_TRUE(log.Contains("pipl"));
  // Two consents are missing but there is one error line, and the assertion also guards the index
  // below.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("consentidentifiers not 0"), std::string::npos) << log.Errors()[0];
  EXPECT_FALSE(InitializeAnalytics::analyticsConsentChecked);
  // Events after the failed check join the queue as before and are neither dropped nor sent.
  AnalyticsManager::FireEvent("LevelFinished", {{"LevelName", "Cube_1"}, {"TimeSinceLevelLoad", 3}});
  EXPECT_EQ(AnalyticsManager::names, (std::deque<std::string>{"LevelLoad", "LevelFinished"}));
  EXPECT_FALSE(fs::exists(LocalAnalyticsService::EventsFile()));
}

TEST_F(AnalyticsTest, TheQueueKeepsTheNewestThousandAndSaysSoOnce) {
  // Without a start-up, consent is not settled and nothing drains the queue.
  withStartUp = false;
  h.LoadScene(0);
  // Five more than the queue holds: indices 0 to 4 are pushed out, leaving 5 to 1004, exactly 1000
  // entries.
  for (int i = 0; i < 1005; ++i) AnalyticsManager::FireEvent("TutorialPartCompleted", {{"index", i}});
  ASSERT_EQ(AnalyticsManager::names.size(), AnalyticsManager::kMaxQueued);
  // Names and parameters are held in two parallel queues, so both must drop their oldest entry
  // together or events would get the wrong parameters.
  ASSERT_EQ(AnalyticsManager::dicts.size(), AnalyticsManager::kMaxQueued);
  EXPECT_EQ(AnalyticsManager::dicts.front(), (AnalyticsParameters{{"index", 5}}));
  EXPECT_EQ(AnalyticsManager::dicts.back(), (AnalyticsParameters{{"index", 1004}}));
  // Five events were dropped, yet the error is logged once.
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(AnalyticsTest, OptingOutAfterAStartUpWithoutConsentStopsTheRecording) {
  h.LoadScene(0);
  h.Step(2);
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Cube_1"}});
  auto* toggle = h.GetScene().CreateObject("Options")->AddComponent<AnalyticsOptInOut>();
  toggle->OptInOut(false);
  EXPECT_TRUE(log.Contains("opt out"));
  AnalyticsManager::FireEvent("LevelFinished", {{"LevelName", "Cube_1"}, {"TimeSinceLevelLoad", 12}});
  EXPECT_EQ(RecordedNames(), std::vector<std::string>{"LevelLoad"});
  EXPECT_TRUE(log.Contains("send analytics event: LevelFinished")) << "still passed on; the service records nothing";

  // The choice holds in the next run too, until the player opts in again.
  AnalyticsService::Set(std::make_shared<LocalAnalyticsService>());
  // With the new service above, clearing the flag imitates a fresh start of the program. The
  // harness stays, and its preferences with it, so the opt-out has to come from what was stored
  // outside the old service.
  InitializeAnalytics::analyticsConsentChecked = false;
  h.LoadScene(0);
  h.Step(2);
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Cube_2"}});
  // The one name is still that of Cube_1; Cube_2 was not recorded.
  EXPECT_EQ(RecordedNames(), std::vector<std::string>{"LevelLoad"});
  toggle = h.GetScene().CreateObject("Options")->AddComponent<AnalyticsOptInOut>();
  toggle->OptInOut(true);
  EXPECT_TRUE(log.Contains("opt int"));
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Cube_3"}});
  // The second entry is Cube_3. Opting in does not bring back what was fired while opted out.
  EXPECT_EQ(RecordedNames(), (std::vector<std::string>{"LevelLoad", "LevelLoad"}));
}

TEST_F(AnalyticsTest, OptingOutBeforeTheStartUpSettlesConsentAndRecordsNothing) {
  withStartUp = false;
  h.LoadScene(0);
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Cube_1"}});
  h.GetScene().CreateObject("Options")->AddComponent<AnalyticsOptInOut>()->OptInOut(false);
  // A refusal is an answer too: it marks consent as settled although no start-up has run, so the
  // queue is free to drain.
  EXPECT_TRUE(InitializeAnalytics::analyticsConsentChecked);
  // Added by hand because the scene was built without it and the opt-out had to come first.
  h.GetScene().CreateObject("Analytics")->AddComponent<InitializeAnalytics>();
  h.Step(2);
  AnalyticsManager::FireEvent("LevelFinished", {{"LevelName", "Cube_1"}, {"TimeSinceLevelLoad", 1}});
  // The queue is emptied into a service that records nothing, so the events are gone and do not
  // wait for a later opt-in.
  EXPECT_TRUE(AnalyticsManager::names.empty());
  EXPECT_FALSE(fs::exists(LocalAnalyticsService::EventsFile()));
}

TEST_F(AnalyticsTest, AnEventForAServiceThatHasNotStartedIsDroppedWithAnErrorLine) {
  withStartUp = false;
  h.LoadScene(0);
  AnalyticsManager::FireEvent("LevelLoad", {{"LevelName", "Cube_1"}});
  InitializeAnalytics::analyticsConsentChecked = true;  // as an opt-out before any start-up leaves it
  // Settled consent makes this call drain the queue, so both the waiting LevelLoad and this event
  // meet the unstarted service: two error lines, and neither event is kept for later.
  AnalyticsManager::FireEvent("LevelFinished", {{"LevelName", "Cube_1"}, {"TimeSinceLevelLoad", 1}});
  EXPECT_EQ(log.Count("Analytics not initialized"), 2u);
  EXPECT_TRUE(AnalyticsManager::names.empty());
  EXPECT_FALSE(log.Contains("send analytics event"));
}

TEST_F(AnalyticsTest, StartUpFailures) {
  struct Case {
    const char* name;
    // Chooses the step that gets the error: true for starting the services, false for the consent
    // check after it.
    bool failStart;
    std::exception_ptr error;
    // Text the single error line must contain. A ConsentCheckException gives a fixed message,
    // while another exception shows its own text.
    const char* errorLine;
  };
  const Case cases[] = {
      {"consent check refused", false, std::make_exception_ptr(ConsentCheckException("no")), "analytics not initialized"},
      {"start refused", true, std::make_exception_ptr(ConsentCheckException("no")), "analytics not initialized"},
      {"start broken", true, std::make_exception_ptr(std::runtime_error("network down")), "network down"},
  };
  for (const Case& c : cases) {
    auto failing = std::make_shared<FailingService>();
    (c.failStart ? failing->startError : failing->checkError) = c.error;
    // Installed before the scene loads, so that the start-up created there meets this case's
    // service.
    AnalyticsService::Set(failing);
    // Cleared for each case, since the error count below would otherwise include the cases before
    // it.
    log.Clear();
    h.LoadScene(0);
    h.Step(3);
    EXPECT_FALSE(InitializeAnalytics::analyticsConsentChecked) << c.name;
    ASSERT_EQ(log.Errors().size(), 1u) << c.name;
    EXPECT_NE(log.Errors()[0].find(c.errorLine), std::string::npos) << c.name << ": " << log.Errors()[0];
    EXPECT_FALSE(log.Contains("finisehd initializing analytics")) << c.name;
  }
}

TEST_F(AnalyticsTest, AnOptOutThatTheServiceRefusesChangesNothing) {
  AnalyticsService::Set(std::make_shared<FailingService>());
  withStartUp = false;
  h.LoadScene(0);
  h.GetScene().CreateObject("Options")->AddComponent<AnalyticsOptInOut>()->OptInOut(false);
  // The exception is caught and its text becomes the only error line. Consent stays unsettled,
  // unlike after an opt-out that succeeds.
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"consent check failed while opting out"});
  EXPECT_FALSE(InitializeAnalytics::analyticsConsentChecked);
}

TEST_F(AnalyticsTest, ThePrivacyPageIsOursAndOpensThroughThePlatform) {
  withStartUp = false;
  h.LoadScene(0);
  std::vector<std::string> opened;
  // Takes the address in place of the platform, so the test can look at what would be opened.
  h.GetEngine().onOpenAddress = [&](const std::string& url) { opened.push_back(url); };
  h.GetScene().CreateObject("Privacy")->AddComponent<OpenAnalyticsPrivacyUrl>()->OpenUrl();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(h.GetEngine().OpenedAddresses(), opened);
  const std::string prefix = "file://";
  ASSERT_EQ(opened[0].rfind(prefix, 0), 0u) << opened[0];
  const fs::path page = opened[0].substr(prefix.size());
  EXPECT_EQ(page, fs::path(KNOTWORK_SOURCE_DIR) / "assets" / "privacy.html");
  EXPECT_TRUE(fs::exists(page));
}

// The events file stays bounded: before it would pass its limit, the newest
// events (half the limit) replace it, whole lines only.
TEST_F(AnalyticsTest, TheEventsFileIsRotatedKeepingTheNewestEvents) {
  // The process id keeps test runs at the same time out of each other's folder, and a leftover
  // from an earlier process with the same id is deleted first.
  const fs::path dir = fs::temp_directory_path() / ("knotwork-analytics-rotate-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const char* saved = std::getenv("KNOTWORK_DATA_DIR");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
  // the variable.
  const std::string restore = saved ? saved : "";
  ::setenv("KNOTWORK_DATA_DIR", dir.c_str(), 1);
  h.LoadScene(0);
  h.Step(2);
  {
    std::ofstream old(LocalAnalyticsService::EventsFile(), std::ios::binary);
    // Stops within the last 100 bytes below the limit. A new event's line takes about 95 bytes, so
    // the first or second of the five events must trigger the rotation.
    for (int i = 0; old.tellp() < static_cast<std::streamoff>(LocalAnalyticsService::kMaxEventsFileBytes - 100); ++i)
      old << json{{"name", "Old"}, {"parameters", {{"n", i}}}, {"time", "2026-01-01T00:00:00.000Z"}}.dump() << '\n';
  }
  for (int i = 0; i < 5; ++i) AnalyticsManager::FireEvent("LevelFinished", {{"LevelName", "Cube_" + std::to_string(i)}});
  const auto size = fs::file_size(LocalAnalyticsService::EventsFile());
  // Half the limit is what the rotation may keep; the extra 1000 bytes leave room for the new
  // events, about 475 bytes in all.
  EXPECT_LE(size, LocalAnalyticsService::kMaxEventsFileBytes / 2 + 1000);
  const std::vector<json> lines = Recorded();  // every line parses
  // Stops the test here if too little was kept, since front, back and the loop below need a filled
  // list.
  ASSERT_GT(lines.size(), 100u);
  EXPECT_EQ(lines.front()["name"], "Old");
  EXPECT_EQ(lines.back()["parameters"]["LevelName"], "Cube_4");
  // The oldest went, the newest stayed, in order.
  EXPECT_GT(lines.front()["parameters"]["n"].get<int>(), 1000);
  // The last five lines are the new events, which have no "n", so the loop ends before them. Steps
  // of exactly 1 show that no old event was lost in between. Writing i + 5 avoids subtracting from
  // an unsigned size.
  for (size_t i = 1; i + 5 < lines.size(); ++i)
    EXPECT_EQ(lines[i]["parameters"]["n"].get<int>(), lines[i - 1]["parameters"]["n"].get<int>() + 1);
  // The variable belongs to the whole process, so it is put back for the tests that follow. One
  // that was set but empty ends up unset.
  if (restore.empty()) ::unsetenv("KNOTWORK_DATA_DIR");
  else ::setenv("KNOTWORK_DATA_DIR", restore.c_str(), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace knotwork
