// The ad button of the play scene: it takes the hint button's place when the
// hints run out, shows the local rewarded break on a tap, and a break
// watched to the end earns a hint. All through real frames and taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "services/ads_initializer.h"
#include "services/hint_button.h"
#include "services/local_advertisement_service.h"
#include "services/rewarded_ads_button.h"
#include "services/rewarded_break.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

constexpr const char* kLoading = "Loading Ad: Rewarded_Android";
constexpr const char* kLoaded = "Ad Loaded: Rewarded_Android";
constexpr const char* kCompleted = "Rewarded ad completed";

class AdsTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    service = std::make_shared<LocalAdvertisementService>();
    AdvertisementService::Set(service);
  }

  // The generated plane with the player holding `hints` hints as the scene
  // starts.
  void LoadWithHints(int hints) {
    Random::Seed(seed = 4242);
    PlaySceneOptions options = Generated(PuzzleShape::Plane, 5, 4);
    options.extend = [hints](engine::Scene&, PlayScene&) { CurrentPlayInterface().hintSystem->startHints = hints; };
    LoadGame(options);
  }

  bool Shown(const engine::Button* b) { return b->Object()->ActiveInHierarchy(); }
  bool Interactable(const engine::Button* b) { return b->IsInteractable(); }
  RewardedBreak* Break() { return h->GetScene().FindObjectOfType<RewardedBreak>(); }
  int Breaks() { return static_cast<int>(h->GetScene().FindObjectsOfType<RewardedBreak>().size()); }
  void WaitForAd() {
    ASSERT_TRUE(h->StepUntil([&] { return Interactable(pi.adButton); }, 300)) << "no ad was loaded";
  }
  // Taps the ad button and waits for the break to open.
  void OpenBreak() {
    Tap(pi.adButton);
    ASSERT_TRUE(h->StepUntil([&] { return Break() != nullptr; }, 10)) << "the tap opened no break";
  }
  // Lets the break run for `seconds`, then taps its close control and lets
  // the report arrive.
  void CloseBreakAfter(double seconds) {
    h->StepSeconds(seconds);
    ASSERT_NE(Break(), nullptr);
    Tap(Break()->closeButton);
    h->Step(3);
    ASSERT_EQ(Break(), nullptr) << "the close control left the break open";
  }

  std::shared_ptr<LocalAdvertisementService> service;
  LogCapture log;
};

TEST_F(AdsTest, TheLastHintSpentSwapsTheHintButtonForTheAdButton) {
  LoadWithHints(1);
  h->Step();
  EXPECT_TRUE(Shown(pi.hintButton));
  EXPECT_FALSE(Shown(pi.adButton));

  Tap(pi.hintButton);
  EXPECT_EQ(pi.hintSystem->Hints(), 0);
  EXPECT_EQ(pi.hintConnector->hintsUsed, 1) << "the press drew no hint line";
  EXPECT_FALSE(Shown(pi.hintButton));
  EXPECT_TRUE(Shown(pi.adButton));
}

TEST_F(AdsTest, WithNoHintsAtTheStartOnlyTheAdButtonShowsAndWaitsForAnAd) {
  LoadWithHints(0);
  EXPECT_FALSE(Shown(pi.hintButton));
  ASSERT_TRUE(Shown(pi.adButton));
  EXPECT_FALSE(Interactable(pi.adButton));
  const engine::Image* icon = pi.adButton->Object()->FindChild("Icon")->GetComponent<engine::Image>();
  EXPECT_LT(icon->color.a, 0.5f) << "a button that cannot be pressed looks dimmed";
  EXPECT_TRUE(log.Contains("Start initialize Ads"));
  EXPECT_EQ(log.Count(kLoading), 1u);

  // A tap before the ad is there does nothing.
  Tap(pi.adButton);
  h->Step(2);
  EXPECT_EQ(Break(), nullptr);
  EXPECT_FALSE(log.Contains(kLoaded));

  WaitForAd();
  h->Step();
  EXPECT_EQ(icon->color.a, 1.0f);
  EXPECT_EQ(log.Count(kLoaded), 1u);
  EXPECT_EQ(log.Count("Ads initialization complete."), 1u);
  EXPECT_EQ(pi.hintSystem->Hints(), 0) << "loading an ad must not grant anything";
}

TEST_F(AdsTest, ABreakWatchedToTheEndEarnsAHintAndTheNextAdShowsOncePerTap) {
  LoadWithHints(0);
  WaitForAd();
  OpenBreak();
  EXPECT_FALSE(Interactable(pi.adButton)) << "the button must wait for the next ad";
  ASSERT_NO_FATAL_FAILURE(CloseBreakAfter(service->breakSeconds + 0.2));

  EXPECT_EQ(log.Count(kCompleted), 1u);
  EXPECT_EQ(pi.hintSystem->Hints(), 1);
  EXPECT_TRUE(Shown(pi.hintButton)) << "the earned hint brings the hint button back";
  EXPECT_FALSE(Shown(pi.adButton));
  EXPECT_EQ(pi.gameHintNotices->Object()->ChildCount(), 1) << "no \"+1 hint\" notice";
  EXPECT_EQ(log.Count(kLoading), 2u) << "the next ad is asked for after a completed view";

  // Use the earned hint; the ad button comes back with the next ad ready.
  Tap(pi.hintButton);
  EXPECT_EQ(pi.hintConnector->hintsUsed, 1);
  EXPECT_EQ(pi.hintSystem->Hints(), 0);
  ASSERT_TRUE(Shown(pi.adButton));
  WaitForAd();
  EXPECT_EQ(log.Count(kLoaded), 2u);

  // One tap, one break, however many ads have loaded.
  Tap(pi.adButton);
  h->Step(3);
  EXPECT_EQ(Breaks(), 1);
  EXPECT_EQ(service->BreaksShown(), 2);
  EXPECT_FALSE(log.Contains("Error showing")) << "one tap asked for more than one ad";
  ASSERT_NO_FATAL_FAILURE(CloseBreakAfter(service->breakSeconds + 0.2));
  EXPECT_EQ(pi.hintSystem->Hints(), 1) << "one completed view, one hint";
}

TEST_F(AdsTest, ASkippedBreakEarnsNothingLogsNothingAndLeavesTheButtonDisabled) {
  LoadWithHints(0);
  WaitForAd();
  OpenBreak();
  const size_t linesBefore = log.Lines().size();
  ASSERT_NO_FATAL_FAILURE(CloseBreakAfter(service->breakSeconds * 0.5));

  EXPECT_EQ(log.Lines().size(), linesBefore) << "a skipped view logs nothing";
  EXPECT_EQ(pi.hintSystem->Hints(), 0);
  EXPECT_TRUE(Shown(pi.adButton));
  h->StepSeconds(2);
  EXPECT_FALSE(Interactable(pi.adButton));
  Tap(pi.adButton);
  h->Step(3);
  EXPECT_EQ(Break(), nullptr);
  EXPECT_EQ(service->BreaksShown(), 1);
}

// A failure of either step is logged once and never tried again; the button
// stays disabled.
TEST_F(AdsTest, FailuresToLoadOrShowAreLoggedAndNotRetried) {
  struct Case {
    const char* name;
    bool failLoad, failShow;
    const char* line;
  };
  const Case cases[] = {
      {"load", true, false, "Error loading Ad Unit Rewarded_Android: NoFill - no ad to give (test switch)"},
      {"show", false, true, "Error showing Ad Unit Rewarded_Android: Internal - the ad could not be shown (test switch)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    service = std::make_shared<LocalAdvertisementService>();
    service->failLoad = c.failLoad;
    service->failShow = c.failShow;
    AdvertisementService::Set(service);
    LoadWithHints(0);
    if (c.failShow) {
      WaitForAd();
      Tap(pi.adButton);
    }
    h->StepSeconds(3);
    EXPECT_EQ(log.Count(c.line), 1u);
    EXPECT_EQ(log.Count(kLoading), 1u) << "nothing may be retried";
    EXPECT_EQ(service->BreaksShown(), 0);
    EXPECT_FALSE(Interactable(pi.adButton));
    Tap(pi.adButton);
    h->Step(3);
    EXPECT_EQ(log.Count(c.line), 1u);
    EXPECT_EQ(Break(), nullptr);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  }
}

TEST_F(AdsTest, AServiceThatCannotStartSaysWhyAndTheButtonNeverWakes) {
  service->failInitialize = true;
  LoadWithHints(0);
  h->StepSeconds(2);
  EXPECT_EQ(log.Count("Ads initialization failed: NotSupported - ads are switched off for this test"), 1u);
  EXPECT_EQ(log.Count("Error loading Ad Unit Rewarded_Android: NotInitialized - the advertising service did not start"),
            1u);
  EXPECT_FALSE(Interactable(pi.adButton));
}

// While the break covers the game, a drag across the puzzle draws nothing
// and the puzzle does not turn.
TEST_F(AdsTest, TheBreakKeepsTouchesAwayFromThePuzzle) {
  LoadWithHints(0);
  WaitForAd();
  OpenBreak();
  const Quaternion cameraBefore = ps.camera->GetTransform().Rotation();
  const int colorings = ps.input->numberColorized;
  DrawPart(1, SolutionPath(1).size());
  h->pointer = engine::Harness::Pointer::Touch;
  DrawPart(2, SolutionPath(2).size());
  h->Drag({{200, 900}, {700, 900}}, 10);
  EXPECT_EQ(ps.input->numberColorized, colorings);
  for (int c = 1; c <= 2; ++c) EXPECT_EQ(K(list().GetStartKnot(c))->Line(), nullptr) << "colour " << c;
  EXPECT_EQ(ps.camera->GetTransform().Rotation(), cameraBefore);

  ASSERT_NO_FATAL_FAILURE(CloseBreakAfter(service->breakSeconds));
  int longest = 1;
  for (int c = 2; c <= list().MaxColor(); ++c)
    if (SolutionPath(c).size() > SolutionPath(longest).size()) longest = c;
  ASSERT_GT(SolutionPath(longest).size(), 2u);
  DrawPart(longest, 3);
  EXPECT_GT(ps.input->numberColorized, colorings) << "the puzzle must answer again once the break is gone";
}

}  // namespace
}  // namespace knotwork::game::testing
