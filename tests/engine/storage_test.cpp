// Preference store, persistent data folder and asset loader.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/log.h"
#include "engine/data_folder.h"
#include "engine/harness.h"

namespace knotwork::engine {
namespace {
namespace fs = std::filesystem;

// Runs the preference store, data folder and asset loader against real files and checks both what
// the calls return and what is left on disk. Every test starts in an empty folder of its own,
// where it writes, damages or blocks files directly. Persistence is shown by building a second
// store on the same path, so the inner scopes matter: they end the first store or harness before
// the file is read again.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and the test name keeps the tests of one process
    // apart. An id can come round again, so SetUp also clears whatever an interrupted run left
    // under the same name.
    dir = fs::temp_directory_path() / ("knotwork-storage-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
  // proves that the file exists.
  std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir;
};

TEST_F(StorageTest, PreferencesKeepTheirTypesAcrossAFlush) {
  // Nothing in the test creates "prefs": the store has to make the parent folder itself for Flush
  // to succeed.
  const fs::path file = dir / "prefs" / "preferences.toml";
  {
    PreferenceStore p(file);
    EXPECT_FALSE(p.HasKey("Speed"));
    EXPECT_FLOAT_EQ(p.GetFloat("Speed", 0.4f), 0.4f);
    p.SetFloat("Speed", 0.1f);
    p.SetFloat("Scalex", 1.0f);
    p.SetInt("TutorialPlayed", 1);
    p.SetInt("Negative", -7);
    p.SetString("Name", "a \"quoted\" name\nwith a line break");
    p.SetString("key with spaces = and dots.", "x");
    EXPECT_TRUE(p.Flush());
    EXPECT_FALSE(p.Modified());
  }
  PreferenceStore q(file);
  // 0.1 has no exact binary form, so a number written with too few digits would come back as a
  // neighbouring float and fail this exact comparison.
  EXPECT_EQ(q.GetFloat("Speed"), 0.1f);  // exactly the same float
  EXPECT_EQ(q.GetFloat("Scalex"), 1.0f);
  EXPECT_EQ(q.GetInt("TutorialPlayed"), 1);
  EXPECT_EQ(q.GetInt("Negative"), -7);
  EXPECT_EQ(q.GetString("Name"), "a \"quoted\" name\nwith a line break");
  EXPECT_EQ(q.GetString("key with spaces = and dots."), "x");
  // Asked as another type: the default.
  EXPECT_EQ(q.GetInt("Speed", 5), 5);
  EXPECT_EQ(q.GetFloat("TutorialPlayed", 2.5f), 2.5f);
  EXPECT_EQ(q.GetString("TutorialPlayed", "none"), "none");
  // Nothing but the file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "prefs"), fs::directory_iterator()), 1);
}

TEST_F(StorageTest, DamagedPreferencesAreSetAsideNeverLost) {
  // In turn: broken syntax, a well-formed value of a type the store has no getter for, an integer
  // beyond 32 bits (the largest is 2147483647), and control bytes. The last entry must stay last,
  // because its text is looked for again after the loop.
  const char* damaged[] = {"Speed = = 3\n", "\"Speed\" = [1, 2]\n", "Big = 99999999999\n", "\x01\x02\x03garbage"};
  for (const char* text : damaged) {
    const fs::path file = dir / "preferences.toml";
    // With an older ".damaged" file in place the next one would get a numbered name, and the
    // comparison below would read the previous case's text. The += works on a temporary path, so
    // `file` itself does not change.
    fs::remove(fs::path(file) += ".damaged");  // each case sets its own file aside
    { std::ofstream(file) << text; }
    // Capturing starts before the store is built, because the damage is reported while the
    // constructor reads the file.
    LogCapture log;
    PreferenceStore p(file);
    EXPECT_FALSE(p.HasKey("Speed")) << text;
    ASSERT_EQ(log.Errors().size(), 1u) << text;
    EXPECT_FALSE(fs::exists(file)) << text;
    EXPECT_EQ(Slurp(fs::path(file) += ".damaged"), text) << text;
    p.SetInt("Fresh", 1);
    EXPECT_TRUE(p.Flush());
    EXPECT_EQ(PreferenceStore(file).GetInt("Fresh"), 1);
    fs::remove(file);
  }
  // A second damaged file does not replace the first one set aside.
  const fs::path file = dir / "preferences.toml";
  { std::ofstream(file) << "again = = broken"; }
  LogCapture log;
  PreferenceStore p(file);
  EXPECT_EQ(Slurp(fs::path(file) += ".damaged"), damaged[3]);
  // The number goes before the suffix, so the names of all files set aside still end in
  // ".damaged".
  EXPECT_EQ(Slurp(dir / "preferences.toml.1.damaged"), "again = = broken");
}

TEST_F(StorageTest, UnwritablePreferencesReportAndKeepTheValues) {
  fs::create_directories(dir / "blocked");
  const fs::path file = dir / "blocked" / "preferences.toml";
  fs::create_directories(file);  // a folder where the file should be
  LogCapture log;
  PreferenceStore q(file);
  q.SetInt("a", 2);
  // A failed flush returns false instead of throwing. The store stays modified and keeps its
  // values in memory, so a later flush still has something to write.
  EXPECT_FALSE(q.Flush());
  EXPECT_TRUE(q.Modified());
  EXPECT_EQ(q.GetInt("a"), 2);
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(StorageTest, EngineWritesPreferencesOnOrderlyExit) {
  const fs::path file = dir / "exit.toml";
  {
    // The third option is the preference file. Setting a value leaves the disk alone; the file
    // appears when the harness is destroyed at the end of this scope.
    Harness h(EngineOptions{{100, 100}, {}, file});
    h.GetEngine().Preferences().SetInt("TutorialPlayed", 1);
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_EQ(PreferenceStore(file).GetInt("TutorialPlayed"), 1);
}

TEST_F(StorageTest, FoldersComeFromTheEnvironment) {
  ::setenv("KNOTWORK_CONFIG_DIR", (dir / "cfg").c_str(), 1);
  // KNOTWORK_CONFIG_DIR is taken as the folder itself, while XDG_CONFIG_HOME is a shared parent to
  // which "knotwork" is appended.
  EXPECT_EQ(PreferenceStore::DefaultFolder(), dir / "cfg");
  ::unsetenv("KNOTWORK_CONFIG_DIR");
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string keep = oldXdg ? oldXdg : "";
  ::setenv("XDG_CONFIG_HOME", (dir / "xdg").c_str(), 1);
  EXPECT_EQ(PreferenceStore::DefaultFolder(), dir / "xdg" / "knotwork");
  if (oldXdg)
    ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(StorageTest, DataFolderFileOperations) {
  Harness h({100, 100});  // gives this test a data folder of its own
  const std::string root = DataFolder::Path();
  EXPECT_TRUE(fs::is_directory(root));
  EXPECT_EQ(fs::path(root).parent_path(), h.Folder());
  const std::string file = root + "/level.save";
  EXPECT_FALSE(DataFolder::Exists(file));
  EXPECT_THROW(DataFolder::Read(file), fs::filesystem_error);
  // The 0 and the 255 show that data is handled as raw bytes: a zero does not end it and high
  // values are not altered.
  DataFolder::Write(file, {1, 2, 3, 0, 255});
  EXPECT_TRUE(DataFolder::Exists(file));
  EXPECT_EQ(DataFolder::Read(file), (std::vector<uint8_t>{1, 2, 3, 0, 255}));
  DataFolder::Write(file, {9});  // truncates
  EXPECT_EQ(DataFolder::Read(file), (std::vector<uint8_t>{9}));
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);  // no temporary left
  DataFolder::Delete(file);
  EXPECT_FALSE(DataFolder::Exists(file));
  EXPECT_NO_THROW(DataFolder::Delete(file));
}

TEST_F(StorageTest, FailedWriteLeavesTheOldFileWhole) {
  const fs::path file = dir / "save";
  DataFolder::Write(file.string(), {1, 2, 3});
  // The temporary file cannot be made where a folder of its name sits.
  fs::path temp = file;
  // This must match the name Write builds, the target plus ".tmp-" and the process id. With any
  // other name the folder would block nothing and the write would succeed.
  temp += ".tmp-" + std::to_string(::getpid());
  fs::create_directories(temp);
  EXPECT_THROW(DataFolder::Write(file.string(), {4, 5}), fs::filesystem_error);
  EXPECT_EQ(DataFolder::Read(file.string()), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(StorageTest, AssetLoadCompletesOnALaterFrame) {
  fs::create_directories(dir / "levels");
  { std::ofstream(dir / "levels" / "one.bytes", std::ios::binary) << "knots"; }
  Harness h(EngineOptions{{100, 100}, dir, {}});
  AssetLoader& assets = h.GetEngine().Assets();
  // Uses up frame 1, so the load is requested between frames and its callback runs in frame 2, the
  // number checked below.
  h.Step();
  std::string got;
  int64_t frame = 0;
  auto load = assets.Load("levels/one.bytes", [&](AssetLoad& l) {
    got = l.Text();
    frame = h.GetEngine().Time().frameCount;
  });
  EXPECT_FALSE(load->IsDone());
  EXPECT_TRUE(load->Bytes().empty());
  h.Step();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FALSE(load->Failed());
  EXPECT_EQ(got, "knots");
  EXPECT_EQ(frame, 2);
  assets.Release(load);
  // Release drops the bytes, but the handle held here can still be asked for its state.
  EXPECT_TRUE(load->Bytes().empty());
  EXPECT_TRUE(load->Released());
}

TEST_F(StorageTest, MissingOrEscapingAssetsFail) {
  { std::ofstream(dir / "secret") << "x"; }
  // "secret" lies beside the asset folder, not in it. "../secret" therefore names a file that
  // exists, and its failure shows that the path is refused, not just missing.
  fs::create_directories(dir / "assets");
  Harness h(EngineOptions{{100, 100}, dir / "assets", {}});
  LogCapture log;
  for (const char* name : {"nope.bytes", "../secret", "/etc/passwd", ""}) {
    bool called = false;
    // The callback also runs for a failed load. `called` takes the value of Failed(), so it turns
    // true only if the callback ran and saw the failure.
    auto load = h.GetEngine().Assets().Load(name, [&](AssetLoad& l) { called = l.Failed(); });
    h.Step();
    EXPECT_TRUE(called) << name;
    EXPECT_TRUE(load->Failed()) << name;
    EXPECT_TRUE(load->Bytes().empty()) << name;
  }
  EXPECT_TRUE(log.Contains("Asset not found: nope.bytes"));
}

// The temporary files of killed writes go at the next start; a running
// writer's, and files that only look alike, stay.
TEST_F(StorageTest, StaleTemporaryFilesAreRemovedOthersKept) {
  // Once the child has exited and been waited for, its id belongs to no running process, which
  // makes it a realistic stale writer.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  // This child sleeps until it is killed at the end of the test, so its id belongs to a live
  // process during the cleanup.
  const pid_t alive = ::fork();
  if (alive == 0) {
    ::pause();
    ::_exit(0);
  }
  // A file goes only if a name, ".tmp-" and a usable process id make up its whole name, and that
  // process is gone or is the caller itself. "draft" is no number, ".tmp-12" has no name in front,
  // and 12345678901234 is too large for a process id. That leaves two files to remove.
  const struct {
    std::string name;
    bool stays;
  } files[] = {
      {"level.save.tmp-" + std::to_string(dead), false},
      {"preferences.toml.tmp-" + std::to_string(::getpid()), false},
      {"level.save.tmp-" + std::to_string(alive), true},
      {"level.save", true},
      {"notes.tmp-draft", true},
      {".tmp-12", true},
      {"level.save.tmp-12345678901234", true},
  };
  for (const auto& f : files) std::ofstream(dir / f.name) << "x";
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir), 2);
  for (const auto& f : files) EXPECT_EQ(fs::exists(dir / f.name), f.stays) << f.name;
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir / "missing"), 0);
  ::kill(alive, SIGKILL);
  ::waitpid(alive, nullptr, 0);
}

}  // namespace
}  // namespace knotwork::engine
