// A preferences file damaged by a hand edit, a full disk or a broken sync
// keeps every value that can still be read; only the file is set aside. And
// changes reach the disk soon after they are made, so a session that is
// killed keeps them.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "core/log.h"
#include "engine/harness.h"
#include "engine/preference_store.h"

namespace knotwork::engine {
namespace {
namespace fs = std::filesystem;

// Each test works in a directory of its own, named by process id and test name, so that parallel
// runs do not touch each other's files. It is cleared both before and after.
class PreferenceDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("knotwork-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "preferences.toml";
  }
  void TearDown() override {
    // Must come before remove_all, which cannot delete from a directory mounted read-only.
    // Detaching succeeds even while something still has the mount in use.
    if (mounted) ::umount2(dir.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  // Reads raw bytes, zero bytes included. A file that cannot be opened gives an empty string.
  static std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // store opens it.
  void Put(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  fs::path dir, file;
  bool mounted = false;
};

// Contains a zero byte in the middle, so the string must be built with an explicit length;
// otherwise it would end there and lose ColorSetting. The length is sizeof less 1 for the closing
// zero.
constexpr char kGarbage[] = "Speed = 0.5\n\x01\x02\xff\x00zz\nColorSetting = 1\n";

TEST_F(PreferenceDamageTest, EveryReadableValueIsKept) {
  struct Case {
    const char* name;
    std::string text;
    // The number of keys also goes into the expected log message, so every readable key has to be
    // listed.
    std::vector<std::string> kept;  // keys that read back
    // For the doubled key no key goes missing, so that case names one that was never in the file.
    const char* lost;               // a key that cannot
  };
  const std::vector<Case> cases = {
      {"a broken line", "Speed = 0.5\nScalex = = 3\nColorSetting = 2\n", {"Speed", "ColorSetting"}, "Scalex"},
      {"an int too big", "Speed = 0.5\nColorSetting = 99999999999\nName = \"x\"\n", {"Speed", "Name"}, "ColorSetting"},
      {"an array", "Speed = [1, 2]\nConnectionSize = 0.3\n", {"ConnectionSize"}, "Speed"},
      {"binary garbage", std::string(kGarbage, sizeof kGarbage - 1), {"Speed", "ColorSetting"}, "zz"},
      {"cut off mid-string", "Speed = 0.5\nColorSetting = 3\nName = \"unterminated", {"Speed", "ColorSetting"}, "Name"},
      {"a key twice", "Speed = 0.5\nScalex = 2.0\nSpeed = 0.7\n", {"Speed", "Scalex"}, "nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the clean file and the .damaged copy of the case before.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Put(c.text);
    LogCapture log;
    PreferenceStore p(file);
    for (const std::string& key : c.kept) EXPECT_TRUE(p.HasKey(key)) << key;
    EXPECT_FALSE(p.HasKey(c.lost));
    ASSERT_EQ(log.Errors().size(), 1u);
    // The text ends at "value" so that it matches the singular and the plural alike.
    EXPECT_NE(log.Errors()[0].find("set aside as " + file.string() + ".damaged, keeping the " +
                                   std::to_string(c.kept.size()) + " readable value"),
              std::string::npos)
        << log.Errors()[0];
    // The damaged bytes are kept as they were; the clean file holds every
    // readable value with its type.
    EXPECT_EQ(Slurp(fs::path(file) += ".damaged"), c.text);
    ASSERT_TRUE(p.Flush());
    // A second store reads what Flush wrote, which shows that the values are on the disk and not
    // just in the memory of the first.
    PreferenceStore again(file);
    for (const std::string& key : c.kept) EXPECT_TRUE(again.HasKey(key)) << key;
    // A key missing from both stores gives -1 on both sides, so the comparison can be made for
    // every case.
    EXPECT_EQ(again.GetFloat("Speed", -1), p.GetFloat("Speed", -1));
    EXPECT_EQ(again.GetInt("ColorSetting", -1), p.GetInt("ColorSetting", -1));
  }
  // Reads the file left by the last case, the doubled key, whose values for Speed were 0.5 and
  // then 0.7. That case must stay last in the table.
  PreferenceStore first(file);
  EXPECT_EQ(first.GetFloat("Speed"), 0.5f) << "the first of two values of one key is the one kept";
}

TEST_F(PreferenceDamageTest, AFileThatCannotBeSetAsideIsSaidSo) {
  // Mounting needs privileges that many test environments lack, so the test is skipped there.
  if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
  mounted = true;
  Put("Speed = 0.5\nbroken = = 1\n");
  // The damaged file is written first and the mount then made read-only, so the store can read it
  // but can neither rename it nor write beside it.
  ASSERT_EQ(::mount("tmpfs", dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  LogCapture log;
  PreferenceStore p(file);
  EXPECT_EQ(p.GetFloat("Speed"), 0.5f);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("could not be set aside"), std::string::npos) << log.Errors()[0];
  // The message must not also claim that the file was set aside.
  EXPECT_EQ(log.Errors()[0].find("; set aside as"), std::string::npos) << log.Errors()[0];
  EXPECT_FALSE(fs::exists(fs::path(file) += ".damaged"));
  // Failing flushes are said once, and the values stay.
  EXPECT_FALSE(p.Flush());
  EXPECT_FALSE(p.Flush());
  // One error from loading and one from the first failed flush; the second flush returns false
  // without logging again.
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(p.GetFloat("Speed"), 0.5f);
}

TEST_F(PreferenceDamageTest, ChangesReachTheDiskWithinASecondAndAtASceneChange) {
  Harness h(EngineOptions{{100, 100}, {}, file});
  h.RegisterScene(0, "A", [](Scene&) {});
  h.RegisterScene(1, "B", [](Scene&) {});
  h.LoadScene(0);
  h.Step();
  h.GetEngine().Preferences().SetFloat("Speed", 0.7f);
  h.StepSeconds(0.5);
  EXPECT_FALSE(fs::exists(file)) << "not on every change at once";
  // 1.1 s after the change in all, which is past the second within which it has to be written.
  h.StepSeconds(0.6);
  ASSERT_TRUE(fs::exists(file));
  // A store of its own reads the file, so the value cannot come from the engine's memory.
  EXPECT_EQ(PreferenceStore(file).GetFloat("Speed"), 0.7f);

  h.GetEngine().Preferences().SetInt("ColorSetting", 3);
  // No second of game time is waited out here: the scene change has to bring the value to the
  // disk.
  h.LoadScene(1);
  h.Step();
  EXPECT_EQ(PreferenceStore(file).GetInt("ColorSetting"), 3);
}

}  // namespace
}  // namespace knotwork::engine
