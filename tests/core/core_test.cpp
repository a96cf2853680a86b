/*
 * Pins down what callers of the event, random and log helpers may rely on: when subscribers start
 * and stop being called, which ends of a range can be drawn, and which capture receives a line.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/event.h"
#include "core/log.h"
#include "core/random.h"

namespace knotwork {
namespace {

TEST(Event, RaisesInSubscriptionOrderAndHandleUnsubscribes) {
  Event<int> ev;
  std::vector<std::string> calls;
  // The returned handle has to be kept, since dropping it ends the subscription, as the third
  // subscriber below shows.
  auto a = ev.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  Subscription b = ev.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  ev.Raise(1);
  b.Unsubscribe();
  ev.Raise(2);
  { auto c = ev.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); }); }  // dropped at once
  ev.Raise(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
}

TEST(Event, ChangesDuringRaiseTakeEffectSafely) {
  Event<> ev;
  int late = 0, second = 0;
  Subscription s2, s3;
  auto s1 = ev.Subscribe([&] {
    s2.Unsubscribe();                                   // removed before its turn: not called
    s3 = ev.Subscribe([&] { ++late; });                 // added now: called from the next raise
  });
  s2 = ev.Subscribe([&] { ++second; });
  ev.Raise();
  EXPECT_EQ(second, 0);
  EXPECT_EQ(late, 0);
  // Without this the second raise would run the first handler again and replace s3.
  s1.Unsubscribe();
  ev.Raise();
  EXPECT_EQ(late, 1);
}

TEST(Event, HandleOutlivingTheEventIsHarmless) {
  Subscription s;
  {
    Event<> ev;
    s = ev.Subscribe([] {});
  }
  // The handle refers to an event that is already destroyed; the test passes if this call simply
  // returns.
  s.Unsubscribe();
  SUCCEED();
}

TEST(Random, IntRangeExcludesUpperBoundAndFloatRangeIncludesBoth) {
  Random::Seed(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  // The values -2, -1, 0, 1 and 2 must all turn up in 2000 draws; the upper bound 3 must not.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(4, 4), 4);
  for (int i = 0; i < 2000; ++i) {
    float f = Random::Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
  }
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
  Random::Seed(7);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
  Random::Seed(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), a[i]);
}

TEST(Log, CapturesNestAndRestore) {
  LogCapture outer;
  Log::Info("one");
  {
    LogCapture inner;
    Log::Error("two");
    EXPECT_EQ(inner.Errors(), std::vector<std::string>{"two"});
  }
  Log::Info("three");
  // "two" is absent because the inner capture took it, and "three" is back here because the inner
  // one had ended.
  EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"one", "three"}));
  EXPECT_TRUE(outer.Contains("hre"));
  EXPECT_EQ(outer.Count("one"), 1u);
}

}  // namespace
}  // namespace knotwork
