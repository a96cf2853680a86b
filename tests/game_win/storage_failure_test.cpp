// A win and a hint while the data folder cannot take a write: a full disk,
// a read-only folder, or a damaged save that cannot be moved aside. The win
// must run to its end in memory, nothing on disk may be damaged, the hint
// must not be lost, and once writes work again the next change saves it
// all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "progress/save_file.h"
#include "win_fixture.h"

namespace knotwork::game::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().filename().string()] = engine::DataFolder::Read(e.path().string());
  return files;
}

size_t ErrorCount(const LogCapture& log, const std::string& fragment) {
  size_t n = 0;
  for (const LogLine& l : log.Lines()) n += l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos;
  return n;
}

enum class Failure { Injected, FullDisk, ReadOnly };

class StorageFailureTest : public WinTest, public ::testing::WithParamInterface<Failure> {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    save_file::ForgetFailures();
  }
  void TearDown() override {
    engine::SimulateWriteFailure(0);
    h.reset();
    if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
    save_file::ForgetFailures();
    WinTest::TearDown();
  }
  // A small folder of its own (a tmpfs over the test's folder); false where
  // this machine does not let a test mount one.
  bool MountSmallFolder() {
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) return false;
    mounted = true;
    return true;
  }
  void Break(Failure f) {
    switch (f) {
      case Failure::Injected: engine::SimulateWriteFailure(ENOSPC); break;
      case Failure::FullDisk: {
        // Fill every last block.
        const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
        break;
      }
      case Failure::ReadOnly:
        ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0) << std::strerror(errno);
        break;
    }
  }
  void Mend(Failure f) {
    switch (f) {
      case Failure::Injected: engine::SimulateWriteFailure(0); break;
      case Failure::FullDisk: fs::remove(folder / "filler"); break;
      case Failure::ReadOnly:
        ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT, "size=256k"), 0) << std::strerror(errno);
        break;
    }
  }
  // As LoadPlane, with the preferences in the failing folder too.
  void LoadPlaneWithPreferencesThere(uint32_t seed) {
    this->seed = seed;
    Random::Seed(seed);
    PlaySceneOptions options = Generated(PuzzleShape::Plane, 5, 4);
    options.generator.seed = seed;
    h = std::make_unique<engine::Harness>(engine::EngineOptions{{1080, 1920}, {}, Preferences()});
    h->GetEngine().Preferences().SetInt(prefs::kAnalyticsConsent, 1);
    h->RegisterScene(kMainMenuBuildIndex, "Menu", [](engine::Scene& s) { s.CreateObject("Menu"); });
    h->RegisterScene(kPlaySceneBuildIndex, "Play", [this, options](engine::Scene& s) { SetUpPlayScene(s, options, &ps); });
    h->LoadScene(kPlaySceneBuildIndex);
    h->Step();
    WaitForPuzzle();
    pi = CurrentPlayInterface();
    level = StaticLevelDat::level;
  }
  fs::path Preferences() const { return folder / "config" / "preferences.toml"; }
  bool mounted = false;
};

TEST_P(StorageFailureTest, AWinAndAHintCompleteInMemoryAndAreSavedOnceWritesWorkAgain) {
  const Failure failure = GetParam();
  if (failure != Failure::Injected && !MountSmallFolder()) GTEST_SKIP() << "no tmpfs can be mounted here";
  LoadPlaneWithPreferencesThere(2024);
  SCOPED_TRACE("seed " + std::to_string(seed));
  const std::string won = level;
  h->Step(2);
  // Progress from before: on disk, and expected to stay whole.
  pi.hintSystem->AddHints(3);
  LevelUnlockedSystem::UnlockLevel("Plane_0");
  const auto before = Snapshot(folder);
  ASSERT_TRUE(before.count("level.save"));

  LogCapture log;
  Break(failure);
  ASSERT_FALSE(HasFatalFailure());
  const int hints = pi.hintSystem->Hints();
  Tap(pi.hintButton);
  EXPECT_EQ(pi.hintConnector->hintsUsed, 1) << "the hint draws its line";
  EXPECT_EQ(pi.hintSystem->Hints(), hints - 1);
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pi.gameController->HasWon());
  h->StepSeconds(3);

  // The whole win ran: recorded in memory, announced, the bar filled.
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked(won));
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked("Plane_0"));
  EXPECT_GT(XPSaveSystem::instance->CurrentXpToNextLevel() + XPSaveSystem::instance->Level(), 1);
  EXPECT_EQ(log.Count("Level Finished analytics event"), 1u);
  EXPECT_GE(KnotsColorizedSaveSystem::BestKnotsColorized(won), 0);
  EXPECT_TRUE(pi.winScreen->ActiveSelf());
  // Each file's failure is said once, however often it was tried.
  EXPECT_GE(ErrorCount(log, "saved again on the next change"), 1u);
  // The first start's preference (the rod width) could not be written
  // either: said once, though tried every second.
  EXPECT_EQ(ErrorCount(log, "Could not write preferences"), 1u) << ::testing::PrintToString(log.Texts());
  for (const char* store : {"HintSystem.Save", "XPSaveSystem.SaveXpData", "LevelUnlockedSystem.UnlockLevel"})
    EXPECT_LE(ErrorCount(log, store), 1u) << store << "\n" << ::testing::PrintToString(log.Texts());
  // Nothing on disk changed, and no temporary file was left behind.
  auto after = Snapshot(folder);
  after.erase("filler");
  // The injected failure stands in for the saves' atomic writes only; the
  // analytics log appends on its own (a real full disk covers it).
  if (failure == Failure::Injected) after.erase("analytics.jsonl");
  EXPECT_EQ(after, before);

  // Space returns; the next changes write everything the run holds.
  Mend(failure);
  ASSERT_FALSE(HasFatalFailure());
  const int xpLevel = XPSaveSystem::instance->Level();
  const int xp = XPSaveSystem::instance->CurrentXpToNextLevel();
  pi.hintSystem->AddHints(1);
  LevelUnlockedSystem::UnlockLevel("Plane_2");
  XPSaveSystem::instance->AddXP(0);
  KnotsColorizedSaveSystem::NewKnotsColorized("Plane_2", 5, 3);
  const int hintsNow = pi.hintSystem->Hints();
  const int best = KnotsColorizedSaveSystem::BestKnotsColorized(won);
  EXPECT_TRUE(log.Contains(" again")) << ::testing::PrintToString(log.Texts());
  h->StepSeconds(1.2);
  EXPECT_TRUE(fs::exists(Preferences())) << "the preferences reach the disk within a second";

  h.reset();
  NewRunOfTheGame();
  LoadPlane(99);
  for (const std::string& name : {std::string("Plane_0"), won, std::string("Plane_2")})
    EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked(name)) << name;
  EXPECT_EQ(pi.hintSystem->Hints(), hintsNow);
  EXPECT_EQ(XPSaveSystem::instance->Level(), xpLevel);
  EXPECT_EQ(XPSaveSystem::instance->CurrentXpToNextLevel(), xp);
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized(won), best);
}

INSTANTIATE_TEST_SUITE_P(Folders, StorageFailureTest,
                         ::testing::Values(Failure::Injected, Failure::FullDisk, Failure::ReadOnly),
                         [](const auto& info) {
                           switch (info.param) {
                             case Failure::Injected: return std::string("InjectedFailure");
                             case Failure::FullDisk: return std::string("FullTmpfs");
                             default: return std::string("ReadOnlyTmpfs");
                           }
                         });

// A damaged save in a folder where it cannot be moved aside: play goes on
// with a fresh record, the damaged file is never written over, and it is
// moved aside once the folder takes changes again.
TEST_F(StorageFailureTest, ADamagedSaveThatCannotBeMovedAsideLetsPlayGoOn) {
  if (!MountSmallFolder()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
  engine::DataFolder::Write((folder / "level.save").string(), garbage);
  Break(Failure::ReadOnly);
  ASSERT_FALSE(HasFatalFailure());
  LogCapture log;
  LoadPlane(2024);
  const std::string won = level;
  SolveAll();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pi.gameController->HasWon());
  h->StepSeconds(3);
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked(won));
  EXPECT_EQ(log.Count("Level Finished analytics event"), 1u);
  EXPECT_TRUE(log.Contains("Could not move the unreadable save file"));
  EXPECT_EQ(engine::DataFolder::Read((folder / "level.save").string()), garbage);

  Mend(Failure::ReadOnly);
  ASSERT_FALSE(HasFatalFailure());
  LevelUnlockedSystem::UnlockLevel("Plane_2");
  EXPECT_EQ(engine::DataFolder::Read((folder / "level.save.damaged").string()), garbage);
  h.reset();
  NewRunOfTheGame();
  LoadPlane(99);
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked(won));
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked("Plane_2"));
}

}  // namespace
}  // namespace knotwork::game::testing
