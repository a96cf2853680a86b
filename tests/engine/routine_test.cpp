// Waiting routines through real frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "engine/harness.h"

namespace knotwork::engine {
namespace {

// Its routines write to log, mostly with the frame number, so a test can tell in which frame each
// part of a body ran.
class Waiter : public ComponentOf<Waiter> {
 public:
  std::vector<std::string> log;
  bool flag = false;
  int* ticks = nullptr;  // outlives the component

  // The first entry is written when the routine starts and one more on each resume. With n = 3 the
  // third resume ends the loop and writes "done".
  Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("frame " + std::to_string(GetEngine().Time().frameCount));
      co_await NextFrame{};
    }
    log.push_back("done");
  }
  Routine Timed(float seconds) {
    log.push_back("start " + std::to_string(GetEngine().Time().frameCount));
    co_await Seconds{seconds};
    log.push_back("woke " + std::to_string(GetEngine().Time().frameCount));
  }
  Routine Until() {
    co_await WaitUntil{[this] { return flag; }};
    log.push_back("flag at " + std::to_string(GetEngine().Time().frameCount));
  }
  Routine Throws() {
    // Waits first, so that the exception comes up during a frame and not inside StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
  }
  Routine StopsItself() {
    log.push_back("before");
    // The body is not cut off here: it runs on to the next co_await and is not resumed after that.
    Object()->SetActive(false);
    co_await NextFrame{};
    log.push_back("after");  // never
  }
  // Has no end of its own, so whatever stops it must come from outside.
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      if (ticks) ++*ticks;
      co_await NextFrame{};
    }
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.RegisterScene(0, "s", [](Scene&) {});
    h.LoadScene(0);
    obj = h.GetScene().CreateObject("w");
    w = obj->AddComponent<Waiter>();
  }
  Harness h{{100, 100}, 0.1f};
  SceneObject* obj = nullptr;
  Waiter* w = nullptr;
};

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  h.Step();  // frame 1
  w->StartRoutine(w->Frames(3));  // runs at once, outside a frame
  // "frame 1" was written by StartRoutine. Frames 2 and 3 add their entries, frame 4 writes "done"
  // and frame 5 finds nothing left to resume.
  h.Step(4);
  EXPECT_EQ(w->log, (std::vector<std::string>{"frame 1", "frame 2", "frame 3", "done"}));
}

TEST_F(RoutineTest, SecondsCountGameTime) {
  // 0.3 s at 0.1 s per frame: started in frame 2, wakes in frame 5.
  struct Case {
    float seconds;
    // A wait ends in the first frame that reaches its time: 0.25 s is not over after the 0.2 s of
    // frame 4, so it wakes in frame 5. A wait of 0 still lasts until the next frame, and 1 s takes
    // ten frames, from 2 to 12.
    std::string woke;
  } cases[] = {{0.3f, "woke 5"}, {0.0f, "woke 3"}, {0.25f, "woke 5"}, {1.0f, "woke 12"}};
  for (const Case& c : cases) {
    Harness local({100, 100}, 0.1f);
    local.RegisterScene(0, "s", [](Scene&) {});
    local.LoadScene(0);
    auto* waiter = local.GetScene().CreateObject("w")->AddComponent<Waiter>();
    local.Step(2);
    waiter->StartRoutine(waiter->Timed(c.seconds));
    local.Step(12);
    ASSERT_EQ(waiter->log.size(), 2u) << c.seconds;
    EXPECT_EQ(waiter->log[1], c.woke) << c.seconds;
  }
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
  w->StartRoutine(w->Until());
  h.Step(3);
  EXPECT_TRUE(w->log.empty());
  // Set between frames; the routine notices it when the next frame checks the condition, frame 4.
  w->flag = true;
  h.Step();
  EXPECT_EQ(w->log, (std::vector<std::string>{"flag at 4"}));
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectEndsItsRoutines) {
  const RoutineId id = w->StartRoutine(w->Forever());
  h.Step(2);
  EXPECT_TRUE(w->RoutineRunning(id));
  obj->SetActive(false);
  EXPECT_FALSE(w->RoutineRunning(id));
  obj->SetActive(true);  // not restarted
  h.Step(2);
  // One tick at the start and one in each of the two frames; none after the object was switched
  // off and on again.
  EXPECT_EQ(std::count(w->log.begin(), w->log.end(), "tick"), 3);

  int ticks = 0;
  // Counted outside the component, because its log goes away with it.
  w->ticks = &ticks;
  w->StartRoutine(w->Forever());
  h.GetScene().Destroy(obj);
  h.Step(3);  // the routine resumed in the frame of the destruction, then never
  // One tick at the start and one in the frame at whose end the object is destroyed.
  EXPECT_EQ(ticks, 2);
}

// Unlike switching off the object, this leaves the routine running: one tick at the start and two
// from the frames.
TEST_F(RoutineTest, DisablingOnlyTheComponentLetsRoutinesRunOn) {
  w->StartRoutine(w->Forever());
  w->SetEnabled(false);
  h.Step(2);
  EXPECT_EQ(std::count(w->log.begin(), w->log.end(), "tick"), 3);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
  const RoutineId a = w->StartRoutine(w->Forever());
  const RoutineId b = w->StartRoutine(w->Frames(5));
  w->StopRoutine(a);
  h.Step(2);
  EXPECT_FALSE(w->RoutineRunning(a));
  EXPECT_TRUE(w->RoutineRunning(b));
  // The one tick from the start of a, which was stopped before any frame. b needs five resumes and
  // has had two, so it is still waiting.
  EXPECT_EQ(std::count(w->log.begin(), w->log.end(), "tick"), 1);
  w->StopAllRoutines();
  EXPECT_FALSE(w->RoutineRunning(b));
}

TEST_F(RoutineTest, ErrorInARoutineIsLoggedAndEndsIt) {
  LogCapture log;
  const RoutineId id = w->StartRoutine(w->Throws());
  // A second routine on the same component shows that the error ends only the one that threw; this
  // one reaches "done" in the second frame.
  w->StartRoutine(w->Frames(2));
  h.Step(3);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("routine broke"), std::string::npos);
  EXPECT_FALSE(w->RoutineRunning(id));
  EXPECT_EQ(w->log.back(), "done");
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsCleanly) {
  w->StartRoutine(w->StopsItself());
  h.Step(3);
  EXPECT_EQ(w->log, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  LogCapture log;
  obj->SetActive(false);
  // The id 0 means that no routine was started. The empty log shows that calling Forever runs none
  // of its body; StartRoutine does that, and here it refuses and logs one error.
  EXPECT_EQ(w->StartRoutine(w->Forever()), 0u);
  EXPECT_TRUE(w->log.empty());
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
}  // namespace knotwork::engine
