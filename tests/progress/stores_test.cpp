// The won-level, level-result and hint stores: their rules, their files, and
// what happens to a damaged or half-written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "data_folder_fixture.h"
#include "model/hints_data.h"
#include "model/knots_colorized_data.h"
#include "model/level_unlocked_data.h"
#include "model/xp_system_data.h"
#include "progress/hint_system.h"
#include "progress/knots_colorized_save_system.h"
#include "progress/level_unlocked_system.h"

namespace knotwork {
namespace {

namespace fs = std::filesystem;
using testing::DataFolderTest;
using testing::NewRunOfTheGame;

// Exercises the won-level, level-result and hint stores through their public calls and compares
// the files they leave with the serialized record expected. The first two keep their record in
// static state, which NewRunOfTheGame drops to imitate a restart, while hint stores are plain
// objects made afresh from the same file. Each test works in its own data folder and captures the
// log, so error counts start from nothing. The parameterized half puts the three stores through
// the same kinds of file damage by way of a table of functions.
class StoresTest : public DataFolderTest {
 protected:
  // The start count matters only while no hint file exists; once one is there, its number is used
  // instead.
  HintSystem Hints(int start = 3) {
    HintSystem h;
    h.path = "hints.save";
    h.startHints = start;
    return h;
  }
  LogCapture log;
};

TEST_F(StoresTest, FirstRunAnswersFromEmptyRecordsAndWritesNothing) {
  EXPECT_FALSE(LevelUnlockedSystem::LevelIsUnlocked("Cube_1"));
  // -1 stands for a level without a result, for the best and the minimum alike.
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("Cube_1"), -1);
  EXPECT_EQ(KnotsColorizedSaveSystem::MinKnotsColorized("Cube_1"), -1);
  HintSystem hints = Hints(3);
  EXPECT_EQ(hints.Hints(), 3);
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(LevelUnlockedSystem::path, File("level.save"));
  EXPECT_EQ(KnotsColorizedSaveSystem::path, File("knotsColorized.save"));
}

TEST_F(StoresTest, WonLevelsKeepFirstWinOrderAndEveryUnlockRewritesTheFile) {
  LevelUnlockedSystem::UnlockLevel("Cube_2");
  LevelUnlockedSystem::UnlockLevel("Cube_1");
  // Removing the file first makes the rewrite visible: the repeated unlock changes nothing in the
  // list, so only a new save can bring the file back.
  fs::remove(File("level.save"));
  LevelUnlockedSystem::UnlockLevel("Cube_2");  // already there: list unchanged, file written again
  ASSERT_TRUE(fs::exists(File("level.save")));
  EXPECT_EQ(Bytes(File("level.save")), Serialize(LevelUnlockedData{{"Cube_2", "Cube_1"}}));
}

TEST_F(StoresTest, NamesThatDifferOnlyInCaseAreDifferentLevels) {
  LevelUnlockedSystem::UnlockLevel("Cube_1");
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked("Cube_1"));
  EXPECT_FALSE(LevelUnlockedSystem::LevelIsUnlocked("cube_1"));
  KnotsColorizedSaveSystem::NewKnotsColorized("Cube_1", 30, 20);
  KnotsColorizedSaveSystem::NewKnotsColorized("cube_1", 50, 25);
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("Cube_1"), 30);
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("cube_1"), 50);
  EXPECT_EQ(KnotsColorizedSaveSystem::data->names, (std::vector<std::string>{"Cube_1", "cube_1"}));
}

TEST_F(StoresTest, BestOnlyFallsWhileMinTakesTheLatestValue) {
  struct Step {
    int number, min, best, minAfter;
  };
  // 40 after 30 leaves the best at 30, yet the minimum moves up from 20 to 22. Then 25 lowers the
  // best, and the last step changes the minimum alone, to 19.
  const Step steps[] = {{30, 20, 30, 20}, {40, 22, 30, 22}, {25, 22, 25, 22}, {25, 19, 25, 19}};
  for (const Step& s : steps) {
    KnotsColorizedSaveSystem::NewKnotsColorized("Torus_3", s.number, s.min);
    EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("Torus_3"), s.best) << s.number;
    EXPECT_EQ(KnotsColorizedSaveSystem::MinKnotsColorized("Torus_3"), s.minAfter) << s.number;
  }
  // Four results for one level still make a single entry, holding the lowest best and the latest
  // minimum.
  EXPECT_EQ(Bytes(File("knotsColorized.save")), Serialize(KnotsColorizedData{{"Torus_3"}, {25}, {19}}));
}

TEST_F(StoresTest, EveryEntryOfADuplicatedNameIsUpdatedAndTheFirstAnswers) {
  // A record from another writer may name a level twice.
  KnotsColorizedSaveSystem::data = KnotsColorizedData{{"A", "B", "A"}, {10, 5, 8}, {1, 1, 1}};
  // The path goes in along with the data because a record belongs to the folder it was read from,
  // and this one was never read from a file.
  KnotsColorizedSaveSystem::path = File("knotsColorized.save");
  KnotsColorizedSaveSystem::NewKnotsColorized("A", 9, 4);
  // The best is judged entry by entry: 9 lowers the first A from 10 but leaves the second at 8.
  // The minimum becomes 4 in both, and B is untouched.
  EXPECT_EQ(KnotsColorizedSaveSystem::data->bestKnotsColorized, (std::vector<int>{9, 5, 8}));
  EXPECT_EQ(KnotsColorizedSaveSystem::data->minKnotsColorized, (std::vector<int>{4, 1, 4}));
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("A"), 9);
}

TEST_F(StoresTest, HintsSpendOnlyWhatThereIsUnlessForced) {
  HintSystem hints = Hints(0);
  EXPECT_FALSE(hints.SubtractHintWhenPossible());
  EXPECT_FALSE(fs::exists(File("hints.save")));  // nothing changed, nothing written
  // The forced call takes the count from 0 to -1, and the debt is saved as it is. Adding 3 then
  // gives 2, and one ordinary spend leaves 1.
  hints.SubtractHint();
  EXPECT_EQ(hints.Hints(), -1);
  EXPECT_EQ(Bytes(File("hints.save")), Serialize(HintsData{-1}));
  hints.AddHints(3);
  EXPECT_TRUE(hints.SubtractHintWhenPossible());
  EXPECT_EQ(hints.Hints(), 1);
  EXPECT_EQ(Bytes(File("hints.save")), Serialize(HintsData{1}));
}

TEST_F(StoresTest, AHintCountAtTheEdgeOfTheRangeStaysThere) {
  // This is the largest int, so adding 5 must stop at the limit; a plain signed addition would
  // overflow.
  Put(File("hints.save"), Serialize(HintsData{2147483647}));
  HintSystem hints = Hints();
  hints.AddHints(5);
  EXPECT_EQ(hints.Hints(), 2147483647);
}

TEST_F(StoresTest, ANewSceneSeesWhatThePreviousOneSaved) {
  HintSystem first = Hints(5);
  first.SubtractHintWhenPossible();
  HintSystem second = Hints(5);
  // 4 comes from the file the first store wrote, as a store without a file would answer 5.
  EXPECT_EQ(second.Hints(), 4);
}

TEST_F(StoresTest, DeletingRemovesOnlyTheFileUntilTheNextRun) {
  LevelUnlockedSystem::UnlockLevel("Plane_1");
  KnotsColorizedSaveSystem::NewKnotsColorized("Plane_1", 12, 10);
  LevelUnlockedSystem::DeleteLevels();
  KnotsColorizedSaveSystem().Delete();
  EXPECT_FALSE(fs::exists(File("level.save")));
  EXPECT_FALSE(fs::exists(File("knotsColorized.save")));
  // The record in memory outlives its file, so the level still counts as won until the static
  // state is unloaded and the missing file is noticed.
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked("Plane_1"));
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("Plane_1"), 12);
  NewRunOfTheGame();
  EXPECT_FALSE(LevelUnlockedSystem::LevelIsUnlocked("Plane_1"));
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("Plane_1"), -1);
}

TEST_F(StoresTest, ProgressIsReadBackInTheNextRun) {
  LevelUnlockedSystem::UnlockLevel("Ball_1");
  LevelUnlockedSystem::UnlockLevel("Ball_2");
  KnotsColorizedSaveSystem::NewKnotsColorized("Ball_1", 14, 11);
  Hints(2).AddHints(7);
  // Without this the static stores would answer from memory and the test would say nothing about
  // their files.
  NewRunOfTheGame();
  EXPECT_TRUE(LevelUnlockedSystem::LevelIsUnlocked("Ball_2"));
  EXPECT_EQ(LevelUnlockedSystem::data->unlocked, (std::vector<std::string>{"Ball_1", "Ball_2"}));
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("Ball_1"), 14);
  EXPECT_EQ(KnotsColorizedSaveSystem::MinKnotsColorized("Ball_1"), 11);
  // A new store with the same start of 2 reads back the saved 2 + 7 = 9.
  EXPECT_EQ(Hints(2).Hints(), 9);
}

TEST_F(StoresTest, UnlockLevelLogsAFailedSaveAndNeverThrows) {
  // The data folder lies below a file: nothing can be written there.
  std::ofstream(File("blocker")) << "x";
  ::setenv("KNOTWORK_DATA_DIR", File("blocker/data").c_str(), 1);
  // A directory cannot be created below a regular file, so the save fails inside the call. The
  // exception must end up in the log, with its type and the method's name, and not reach the
  // caller.
  EXPECT_NO_THROW(LevelUnlockedSystem::UnlockLevel("Cube_1"));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("filesystem_error at LevelUnlockedSystem.UnlockLevel"), std::string::npos)
      << log.Errors()[0];
}

TEST_F(StoresTest, ARecordBelongsToTheDataFolderItWasReadFrom) {
  // One process, two runs of the engine on different folders (tests and
  // tools do this): the second must not see, or write, the first one's
  // progress.
  LevelUnlockedSystem::UnlockLevel("Cube_1");
  KnotsColorizedSaveSystem::NewKnotsColorized("Cube_1", 8, 8);
  // Nothing creates this folder beforehand; the first save into it has to.
  const fs::path other = folder / "other";
  ::setenv("KNOTWORK_DATA_DIR", other.c_str(), 1);
  EXPECT_FALSE(LevelUnlockedSystem::LevelIsUnlocked("Cube_1"));
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("Cube_1"), -1);
  LevelUnlockedSystem::UnlockLevel("Cube_2");
  EXPECT_EQ(LevelUnlockedSystem::path, (other / "level.save").string());
  EXPECT_EQ(Bytes((other / "level.save").string()), Serialize(LevelUnlockedData{{"Cube_2"}}));
  // The first folder's file still holds Cube_1 alone, so the later unlock neither carried the old
  // list over nor wrote to the old path.
  EXPECT_EQ(Bytes(File("level.save")), Serialize(LevelUnlockedData{{"Cube_1"}}));
}

// --- Damaged and half-written files ----------------------------------------

// One store seen through the same four questions, so every store is held to
// the same recovery.
struct StoreCase {
  const char* name;
  const char* file;
  // These are plain function pointers, so the table's lambdas capture nothing and each call asks
  // the store anew.
  std::vector<uint8_t> (*good)();                      // a valid file of an earlier run
  void (*record)();                                    // records some new progress
  bool (*sawGood)();                                   // whether the earlier run's progress is visible
  bool (*sawNew)();                                    // whether the new progress is visible
  // Holds the new progress alone: it is the file expected when the earlier record could not be
  // used, not a merge of the two.
  std::vector<uint8_t> (*afterNew)();                  // the file once the new progress is saved
};

// Each call returns a new store, so what it reports comes from the file or, without one, from the
// start count of 3.
HintSystem StoreHints() {
  HintSystem h;
  h.path = "hints.save";
  h.startHints = 3;
  return h;
}

// The hint values are chosen to tell the outcomes apart: 40 is the earlier run, 3 a fresh start,
// and 5 a fresh start plus the 2 added.
const StoreCase kStores[] = {
    {"won levels", "level.save", [] { return Serialize(LevelUnlockedData{{"Old_1"}}); },
     [] { LevelUnlockedSystem::UnlockLevel("New_1"); },
     [] { return LevelUnlockedSystem::LevelIsUnlocked("Old_1"); },
     [] { return LevelUnlockedSystem::LevelIsUnlocked("New_1"); },
     [] { return Serialize(LevelUnlockedData{{"New_1"}}); }},
    {"level results", "knotsColorized.save", [] { return Serialize(KnotsColorizedData{{"Old_1"}, {9}, {7}}); },
     [] { KnotsColorizedSaveSystem::NewKnotsColorized("New_1", 5, 4); },
     [] { return KnotsColorizedSaveSystem::BestKnotsColorized("Old_1") == 9; },
     [] { return KnotsColorizedSaveSystem::BestKnotsColorized("New_1") == 5; },
     [] { return Serialize(KnotsColorizedData{{"New_1"}, {5}, {4}}); }},
    {"hints", "hints.save", [] { return Serialize(HintsData{40}); }, [] { StoreHints().AddHints(2); },
     [] { return StoreHints().Hints() == 40; }, [] { return StoreHints().Hints() == 5; },
     [] { return Serialize(HintsData{5}); }},
};

class DamagedStoreTest : public StoresTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(DamagedStoreTest, AnUndecodableFileIsKeptAsideAndNewProgressIsSaved) {
  const StoreCase& c = GetParam();
  std::vector<uint8_t> damaged = c.good();
  damaged.resize(damaged.size() / 2);  // cut off mid-record
  Put(File(c.file), damaged);

  c.record();
  EXPECT_TRUE(c.sawNew());
  // Two calls have used the store by now but only one error is logged: the bad file was moved
  // aside at the first read and not met again.
  ASSERT_EQ(log.Errors().size(), 1u) << c.name;
  EXPECT_NE(log.Errors()[0].find("SerializationException at "), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(Bytes(File(c.file) + ".damaged"), damaged);
  EXPECT_EQ(Bytes(File(c.file)), c.afterNew());

  // Forces the static stores to read the file just written, where before they could answer from
  // memory.
  NewRunOfTheGame();
  EXPECT_TRUE(c.sawNew()) << c.name << ": the new progress survives the next run";
}

TEST_P(DamagedStoreTest, AFileOfAnotherRecordCountsAsDamaged) {
  const StoreCase& c = GetParam();
  // A stream the reader understands, holding the experience record instead.
  const std::vector<uint8_t> other = Serialize(XPSystemData{3, 10, 99});
  Put(File(c.file), other);
  c.record();
  EXPECT_TRUE(c.sawNew());
  // Decoding the stream is not enough; a record of the wrong type is reported and set aside just
  // like a cut-off one.
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(Bytes(File(c.file) + ".damaged"), other);
}

TEST_P(DamagedStoreTest, AnOlderDamagedCopyIsNeverOverwritten) {
  const StoreCase& c = GetParam();
  // Neither list is a readable record. Their different contents show which file ended up under
  // which name: the older copy keeps .damaged and the newer gets .damaged.1.
  const std::vector<uint8_t> older{1, 2, 3}, newer{4, 5, 6, 7};
  Put(File(c.file) + ".damaged", older);
  Put(File(c.file), newer);
  c.record();
  EXPECT_EQ(Bytes(File(c.file) + ".damaged"), older);
  EXPECT_EQ(Bytes(File(c.file) + ".damaged.1"), newer);
}

TEST_P(DamagedStoreTest, AWriteCutOffBeforeItsRenameLeavesTheEarlierSave) {
  // The atomic write goes to a temporary file beside the save and renames it
  // over the old one; a crash before the rename leaves both behind.
  const StoreCase& c = GetParam();
  Put(File(c.file), c.good());
  std::vector<uint8_t> partial = c.afterNew();
  partial.resize(partial.size() / 3);
  std::ofstream(File(c.file) + ".tmp-4242", std::ios::binary)
      .write(reinterpret_cast<const char*>(partial.data()), static_cast<std::streamsize>(partial.size()));
  // The partial file carries the new progress, but the store reads only the real save name, so the
  // earlier record answers and no error is logged.
  EXPECT_TRUE(c.sawGood()) << c.name;
  EXPECT_TRUE(log.Errors().empty());
}

TEST_P(DamagedStoreTest, AFirstWriteCutOffBeforeItsRenameStartsAFreshRecord) {
  const StoreCase& c = GetParam();
  std::vector<uint8_t> partial = c.good();
  partial.resize(partial.size() / 3);
  std::ofstream(File(c.file) + ".tmp-4242", std::ios::binary)
      .write(reinterpret_cast<const char*>(partial.data()), static_cast<std::streamsize>(partial.size()));
  // With no file under the save name there is nothing to read and nothing damaged. The store
  // starts empty, and the leftover must not be picked up in its place.
  EXPECT_FALSE(c.sawGood());
  c.record();
  EXPECT_TRUE(c.sawNew());
  EXPECT_EQ(Bytes(File(c.file)), c.afterNew());
  EXPECT_TRUE(log.Errors().empty());
}

TEST_P(DamagedStoreTest, SavesLeaveNoTemporaryFileBehind) {
  const StoreCase& c = GetParam();
  c.record();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Comparing the whole folder listing catches any extra file, whether a temporary one or a
  // damaged copy.
  EXPECT_EQ(names, std::vector<std::string>{c.file});
}

INSTANTIATE_TEST_SUITE_P(EveryStore, DamagedStoreTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "won levels" becomes won_levels.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(StoresTest, ResultListsOfDifferentLengthsCountAsDamaged) {
  // The lists hold 2, 1 and 2 entries. They belong together by position, so B would have no best
  // value; the file decodes but is still set aside as a whole.
  const std::vector<uint8_t> bad = Serialize(KnotsColorizedData{{"A", "B"}, {3}, {2, 2}});
  Put(File("knotsColorized.save"), bad);
  EXPECT_EQ(KnotsColorizedSaveSystem::BestKnotsColorized("A"), -1);
  EXPECT_EQ(Bytes(File("knotsColorized.save.damaged")), bad);
  KnotsColorizedSaveSystem::NewKnotsColorized("B", 6, 6);
  // A is gone as well: nothing is salvaged from the rejected record.
  EXPECT_EQ(Bytes(File("knotsColorized.save")), Serialize(KnotsColorizedData{{"B"}, {6}, {6}}));
}

}  // namespace
}  // namespace knotwork
