// The local advertising service and the ad button on their own: when the
// reports arrive, who still gets them, and what the break leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "services/ads_initializer.h"
#include "services/local_advertisement_service.h"
#include "services/rewarded_ads_button.h"
#include "services/rewarded_break.h"

namespace knotwork {
namespace {

// Writes down every report with the frame it came in.
class Recorder : public engine::ComponentOf<Recorder>,
                 public IAdsInitializationListener,
                 public IAdsLoadListener,
                 public IAdsShowListener {
 public:
  // The list belongs to the fixture, so reports stay readable after the recorder's object is
  // destroyed. Note uses the pointer without a check, so the scene builder sets it right after
  // adding the component.
  std::vector<std::string>* reports = nullptr;
  void OnInitializationComplete() override { Note("initialized"); }
  void OnInitializationFailed(AdsInitializationError e, const std::string&) override {
    Note(std::string("initialization failed ") + ToString(e));
  }
  void AdLoaded(const std::string& id) override { Note("loaded " + id); }
  void AdFailedToLoad(const std::string& id, AdsLoadError e, const std::string&) override {
    Note("load failed " + id + " " + ToString(e));
  }
  void ShowFailed(const std::string& id, AdsShowError e, const std::string&) override {
    Note("show failed " + id + " " + ToString(e));
  }
  void ShowStarted(const std::string& id) override { Note("started " + id); }
  void AdClicked(const std::string& id) override { Note("clicked " + id); }
  void ShowCompleted(const std::string& id, AdsShowCompletionState s) override {
    Note("completed " + id + " " + ToString(s));
  }

 private:
  // The frame number goes in front, so one string comparison checks both what was reported and
  // when.
  void Note(const std::string& what) {
    reports->push_back(std::to_string(GetEngine().Time().frameCount) + " " + what);
  }
};

constexpr const char* kAd = LocalAdvertisementService::kRewardedAndroid;

// With frames of 0.1 s and a load time of 0.25 s, a load is answered on the third frame after the
// request: 0.2 s is too early, 0.3 s is enough. The service is installed globally for each test
// and taken out again by the destructor.
class AdsServiceTest : public ::testing::Test {
 protected:
  AdsServiceTest() {
    service = std::make_shared<LocalAdvertisementService>();
    service->loadSeconds = 0.25f;  // clear of the frames' rounding
    service->breakSeconds = 1;
    AdvertisementService::Set(service);
    // The builder runs when the scene loads, not here, so a test must set survive before
    // LoadScene(0), and recorder is null until then.
    h.RegisterScene(0, "Play", [this](engine::Scene& s) {
      engine::SceneObject* o = s.CreateObject("Listener");
      if (survive) o->SurviveSceneChanges();
      recorder = o->AddComponent<Recorder>();
      recorder->reports = &reports;
    });
    h.RegisterScene(1, "Menu", [](engine::Scene& s) { s.CreateObject("Menu"); });
  }
  ~AdsServiceTest() override { AdvertisementService::Set(nullptr); }

  RewardedBreak* Break() { return h.GetScene().FindObjectOfType<RewardedBreak>(); }

  LogCapture log;
  engine::Harness h{{540, 960}, 0.1f};
  std::shared_ptr<LocalAdvertisementService> service;
  Recorder* recorder = nullptr;
  bool survive = false;
  std::vector<std::string> reports;
};

TEST_F(AdsServiceTest, ReportsComeOnLaterFramesAndALoadWaitsForTheStart) {
  h.LoadScene(0);
  h.Step();  // frame 1
  service->Initialize(h.GetEngine(), "game", false, recorder);
  // Asked for before the service is initialized: the request is kept, not refused, and its 0.25 s
  // count from the asking, not from the start-up's end.
  service->Load(h.GetEngine(), kAd, recorder);
  service->Load(h.GetEngine(), "Interstitial", recorder);
  EXPECT_TRUE(reports.empty()) << "nothing is answered inside the call";
  h.Step();  // frame 2
  EXPECT_EQ(reports, std::vector<std::string>{"2 initialized"});
  // Runs frames 3 to 5. Loads asked for in frame 1 have waited 0.3 s by frame 4, hence the 4 in
  // both answers.
  h.Step(3);  // the first frame 0.25 s after asking
  EXPECT_EQ(reports, (std::vector<std::string>{"2 initialized", "4 loaded Rewarded_Android",
                                               "4 load failed Interstitial InvalidPlacement"}));
  EXPECT_TRUE(service->Ready(kAd));

  // Three requests in one frame, each with its own outcome: the iOS ad was not loaded, the Android
  // one was, and the repeat finds the first show already accepted. The reports keep the order of
  // the calls.
  service->Show(h.GetEngine(), LocalAdvertisementService::kRewardedIOS, recorder);
  service->Show(h.GetEngine(), kAd, recorder);
  service->Show(h.GetEngine(), kAd, recorder);
  h.Step();
  // Skips the three reports already compared above.
  EXPECT_EQ(std::vector<std::string>(reports.begin() + 3, reports.end()),
            (std::vector<std::string>{"6 show failed Rewarded_iOS NotReady", "6 started Rewarded_Android",
                                      "6 show failed Rewarded_Android AlreadyShowing"}));
  ASSERT_NE(Break(), nullptr);
  EXPECT_FALSE(service->Ready(kAd)) << "a shown ad is used up";
}

TEST_F(AdsServiceTest, TheFailureSwitchesCanComeFromThePreferenceStore) {
  // Set before Initialize, so that the switches are in place when the load is asked for. The list
  // may hold several names, in any order.
  h.GetEngine().Preferences().SetString(LocalAdvertisementService::kFailuresKey, "show, load");
  h.LoadScene(0);
  service->Initialize(h.GetEngine(), "game", true, recorder);
  service->Load(h.GetEngine(), kAd, recorder);
  h.StepSeconds(1);
  EXPECT_TRUE(service->failLoad);
  EXPECT_TRUE(service->failShow);
  // The start-up is not in the list, so it succeeds, and the load below fails with NoFill, not
  // NotInitialized.
  EXPECT_FALSE(service->failInitialize);
  // The request was made in frame 0 here, so the third frame after it is frame 3.
  EXPECT_EQ(reports.back(), "3 load failed Rewarded_Android NoFill");
}

TEST_F(AdsServiceTest, AnEmptyGameIdIsRefused) {
  h.LoadScene(0);
  service->Initialize(h.GetEngine(), "", false, recorder);
  // A load after a refused start still gets its answer, after the usual load time, so a waiting
  // listener is not left hanging.
  service->Load(h.GetEngine(), kAd, recorder);
  h.StepSeconds(1);
  EXPECT_EQ(reports, (std::vector<std::string>{"1 initialization failed InvalidArgument",
                                               "3 load failed Rewarded_Android NotInitialized"}));
  EXPECT_FALSE(service->IsInitialized());
}

// A listener that is gone is not called (under the sanitizers a call would
// be a use after free), and the service is free for the next show.
TEST_F(AdsServiceTest, AListenerGoneBeforeItsReportIsLeftAlone) {
  h.LoadScene(0);
  service->Initialize(h.GetEngine(), "game", false, recorder);
  service->Load(h.GetEngine(), kAd, recorder);
  h.StepSeconds(1);
  service->Show(h.GetEngine(), kAd, recorder);
  // Destroyed before another frame runs, while the report of the started show is still to come.
  h.GetScene().Destroy(recorder->Object());
  h.LoadScene(1);
  h.Step(3);
  EXPECT_EQ(Break(), nullptr);
  // If the service still counted as showing, the next Show would be refused with AlreadyShowing.
  EXPECT_FALSE(service->Showing());
  EXPECT_EQ(service->BreaksShown(), 0);
}

// A scene change under an open break: the break goes with its scene, the
// view is told as undetermined, and the next scene reads input again.
TEST_F(AdsServiceTest, ABreakTornDownWithItsSceneReportsUndeterminedAndFreesTheInput) {
  // The listener has to outlive the scene change to receive the break's last report. The builder
  // reads this flag, so it is set before the load.
  survive = true;
  h.LoadScene(0);
  service->Initialize(h.GetEngine(), "game", false, recorder);
  service->Load(h.GetEngine(), kAd, recorder);
  h.StepSeconds(1);
  service->Show(h.GetEngine(), kAd, recorder);
  h.Step();
  ASSERT_NE(Break(), nullptr);
  EXPECT_TRUE(h.GetEngine().SceneInputHeld());
  h.LoadScene(1);
  h.Step(2);
  EXPECT_EQ(Break(), nullptr);
  EXPECT_FALSE(h.GetEngine().SceneInputHeld());
  // Cuts off the frame number up to the first space, so the test fixes the outcome but not the
  // frame it comes in.
  EXPECT_EQ(reports.back().substr(reports.back().find(' ') + 1), "completed Rewarded_Android Undetermined");
  EXPECT_FALSE(service->Showing());
}

// The ad button's press handler goes with it; the set-up's own stay.
TEST_F(AdsServiceTest, TheAdButtonRemovesItsPressHandlerWhenDestroyed) {
  engine::Button* button = nullptr;
  RewardedAdsButton* ads = nullptr;
  // The lambda fills the two local pointers, which are null until LoadScene(2) has run it.
  h.RegisterScene(2, "Ads", [&](engine::Scene& s) {
    s.CreateObject("Ads")->AddComponent<AdsInitializer>()->_androidGameId = "game";
    engine::SceneObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* b = s.CreateObject("Ad Button", canvas);
    b->AddComponent<engine::RectTransform>()->sizeDelta = {200, 200};
    button = b->AddComponent<engine::Button>();
    button->targetGraphic = b->AddComponent<engine::Image>();
    // An empty handler of the scene's own, so that the counts below can tell removing one handler
    // from clearing them all: 2 with the ad button's, 1 after it.
    button->onPress.Add([] {});
    ads = s.CreateObject("Rewarded")->AddComponent<RewardedAdsButton>();
    ads->_showAdButton = button;
  });
  h.LoadScene(2);
  EXPECT_FALSE(button->interactable);
  h.StepSeconds(1);
  ASSERT_TRUE(button->interactable);
  EXPECT_EQ(button->onPress.Count(), 2u);
  // The ad button component sits on an object of its own, so the pressable button stays in the
  // scene and its handlers can still be counted.
  h.GetScene().Destroy(ads->Object());
  h.Step();
  EXPECT_EQ(button->onPress.Count(), 1u);
  // Aimed at the middle of the 540 x 960 screen; a handler left behind could still ask for a show
  // here.
  h.Tap({270, 480});
  h.Step(2);
  EXPECT_EQ(Break(), nullptr);
}

}  // namespace
}  // namespace knotwork
