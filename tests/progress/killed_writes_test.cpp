// The game killed (kill -9) at random points of a loop of wins: every save
// file is whole afterwards, no earlier progress is lost, and the next start
// leaves no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/log.h"
#include "core/random.h"
#include "data_folder_fixture.h"
#include "engine/harness.h"
#include "engine/scene.h"
#include "model/hints_data.h"
#include "model/xp_system_data.h"
#include "progress/hint_system.h"
#include "progress/save_file.h"
#include "progress/xp_save_system.h"

namespace knotwork::testing {
namespace {

namespace fs = std::filesystem;

// How many of Level_0, Level_1, ... are won, from the first on.
size_t WonCount() {
  size_t n = 0;
  while (LevelUnlockedSystem::LevelIsUnlocked("Level_" + std::to_string(n))) ++n;
  return n;
}

// The writes a win makes, over and over: the level, its colourings, the
// experience and hints. Never returns.
[[noreturn]] void WinForever() {
  engine::Harness h({100, 100});
  XPSaveSystem* xp = nullptr;
  HintSystem* hints = nullptr;
  h.RegisterScene(0, "Play", [&](engine::Scene& s) {
    engine::SceneObject* o = s.CreateObject("Progress");
    xp = o->AddComponent<XPSaveSystem>();
    xp->path = "xp.save";
    hints = o->AddComponent<HintSystem>();
    hints->path = "hints.save";
  });
  h.LoadScene(0);
  for (size_t i = WonCount();; ++i) {
    const std::string level = "Level_" + std::to_string(i);
    KnotsColorizedSaveSystem::NewKnotsColorized(level, i, i);
    xp->AddXP(10);
    LevelUnlockedSystem::UnlockLevel(level);
    hints->AddHints(1);
  }
}

class KilledWritesTest : public DataFolderTest {};

TEST_F(KilledWritesTest, NoSaveIsLostOrHalfWrittenAndNoTemporaryFileOutlivesTheNextStart) {
  const uint32_t seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  SCOPED_TRACE("seed " + std::to_string(seed));
  Random::Seed(seed);
  size_t won = 0, leftOver = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) WinForever();
    std::this_thread::sleep_for(std::chrono::microseconds(Random::Range(2'000, 80'000)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    for (const auto& e : fs::directory_iterator(folder)) leftOver += e.path().string().find(".tmp-") != std::string::npos;

    // The next start: every file reads back whole, and the levels won are
    // exactly the first ones, none missing.
    NewRunOfTheGame();
    LogCapture log;
    { engine::Harness next({100, 100}); }
    const size_t now = WonCount();
    ASSERT_GE(now, won) << "round " << round << ": a level won before was lost";
    for (size_t i = now; i < now + 3; ++i)
      EXPECT_FALSE(LevelUnlockedSystem::LevelIsUnlocked("Level_" + std::to_string(i))) << "a gap before level " << i;
    won = now;
    // The colourings are written before the win is recorded: every level
    // won has them.
    for (size_t i = 0; i < won; ++i)
      ASSERT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("Level_" + std::to_string(i)), static_cast<int>(i));
    if (fs::exists(folder / "hints.save"))
      EXPECT_TRUE(save_file::Load<HintsData>(File("hints.save"), "test", "HintsData"));
    if (fs::exists(folder / "xp.save"))
      EXPECT_TRUE(save_file::Load<XPSystemData>(File("xp.save"), "test", "XPSystem"));
    EXPECT_TRUE(log.Errors().empty()) << "round " << round << ": " << ::testing::PrintToString(log.Errors());
    for (const auto& e : fs::directory_iterator(folder)) {
      EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
      EXPECT_EQ(e.path().string().find(".damaged"), std::string::npos) << e.path();
    }
  }
  std::printf("%zu levels won across 40 kills; %zu temporary files left by them, all removed\n", won, leftOver);
  EXPECT_GT(won, 0u);
}

}  // namespace
}  // namespace knotwork::testing
