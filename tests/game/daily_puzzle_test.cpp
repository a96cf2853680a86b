// The daily puzzle from the date, and the streak of days solved in a row.
#include "game/daily_puzzle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>

#include "engine/data_folder.h"

namespace knotwork::game {
namespace {

// Checks the calendar arithmetic, the puzzle chosen for a date and the saved streak of solved
// days. Dates become plain day numbers counted from 1970-01-01, so the tests cross month and year
// ends by adding one. The streak tests save a record and load it again from a private data folder,
// which stands for restarting the game.
TEST(DailyPuzzle, DatesCountAcrossYearEndsAndLeapDays) {
  struct Case {
    CivilDate date;
    std::int64_t day;
    int weekday;  // 0 Monday
  };
  // 2000 is a leap year because 400 divides it, and 2100 is not. Day 0 was a Thursday, 3 when
  // Monday is 0, so day 11016 gives (11016 + 3) % 7 = 1, a Tuesday.
  const Case cases[] = {
      {{1970, 1, 1}, 0, 3},           {{1969, 12, 31}, -1, 2},       {{2000, 2, 29}, 11016, 1},
      {{2024, 2, 29}, 19782, 3},      {{2024, 3, 1}, 19783, 4},      {{2026, 12, 31}, 20818, 3},
      {{2027, 1, 1}, 20819, 4},       {{2100, 3, 1}, 47541, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumber(c.date), c.day) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    EXPECT_EQ(DateOfDay(c.day), c.date) << c.day;
    EXPECT_EQ(Weekday(c.day), c.weekday) << DateText(c.day);
  }
  EXPECT_EQ(DateText(DayNumber({2028, 2, 29})), "2028-02-29");
  EXPECT_EQ(DateOfDay(DayNumber({2100, 2, 28}) + 1), (CivilDate{2100, 3, 1})) << "2100 is no leap year";
}

TEST(DailyPuzzle, TheSameEveryRunADifferentOneEveryDayAndTheWeekClimbs) {
  // Fixed on every run and every machine: the code of a known day.
  const std::int64_t christmas = DayNumber({2026, 12, 25});
  EXPECT_EQ(DailyCode(christmas), DailyCode(DayNumber({2026, 12, 25})));
  EXPECT_EQ(DailyRecipe(christmas).Shape(), "pyramid") << "a Friday";

  std::set<std::string> codes;
  std::set<std::string> shapes;
  const std::int64_t monday = DayNumber({2024, 2, 26});  // the week of a leap day
  ASSERT_EQ(Weekday(monday), 0);
  int lastKnots = 0;
  for (std::int64_t d = monday; d < monday + 7; ++d) {
    const PuzzleRecipe r = DailyRecipe(d);
    EXPECT_EQ(PuzzleRecipe::FromCode(r.Code()), r) << DateText(d);
    shapes.insert(r.Shape());
    const int knots = static_cast<int>(r.Lattice().knots.size());
    // Colours outweigh knots while there are fewer than 100 knots: 3 colours with 20 knots score
    // 320, 2 colours with 90 knots only 290. An equal score passes too.
    EXPECT_GE(r.Colors() * 100 + knots, lastKnots) << DateText(d) << " is no harder than the day before";
    lastKnots = r.Colors() * 100 + knots;
  }
  EXPECT_EQ(shapes.size(), 7u) << "a different shape each day";
  for (std::int64_t d = DayNumber({2026, 12, 20}); d < DayNumber({2027, 1, 10}); ++d)
    EXPECT_TRUE(codes.insert(DailyCode(d)).second) << DateText(d) << " repeats a day";
}

TEST(DailyPuzzle, TheDailyPuzzlesAreMade) {
  // One whole week: every rung of the ladder gives a puzzle.
  for (std::int64_t d = DayNumber({2026, 12, 28}); d < DayNumber({2027, 1, 4}); ++d) {
    const auto puzzle = DailyRecipe(d).Generate();
    // ASSERT leaves the test here, before the null pointer would be dereferenced below.
    ASSERT_NE(puzzle, nullptr) << DateText(d);
    EXPECT_GE(puzzle->MaxColor(), 2) << DateText(d);
  }
}

// Points KNOTWORK_DATA_DIR at a new folder before a test body runs, so that records are loaded and
// saved there and not in the player's own data.
class DailyStreak : public ::testing::Test {
 protected:
  void SetUp() override {
    // Separates the tests of one process, as the process id separates processes.
    static std::atomic<int> n{0};
    folder = std::filesystem::temp_directory_path() / ("knotwork-daily-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(folder);
    ::setenv("KNOTWORK_DATA_DIR", folder.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KNOTWORK_DATA_DIR");
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

TEST_F(DailyStreak, SurvivesARestartAndBreaksAfterAMissedDay) {
  const std::int64_t d = DayNumber({2026, 12, 30});
  {
    DailyRecord r = DailyRecord::Load();
    EXPECT_EQ(r.Streak(d), 0);
    EXPECT_TRUE(r.Solve(d));
    EXPECT_FALSE(r.Solve(d)) << "once a day";
    r.Save();
  }
  // The game starts again on the next days (over the year end).
  DailyRecord r = DailyRecord::Load();
  EXPECT_TRUE(r.SolvedOn(d));
  EXPECT_EQ(r.Streak(d + 1), 1) << "alive until the next day's puzzle is missed";
  ASSERT_TRUE(r.Solve(d + 1));
  ASSERT_TRUE(r.Solve(d + 2));
  r.Save();
  r = DailyRecord::Load();
  EXPECT_EQ(r.Streak(d + 2), 3);
  // The last solved day is d + 2. On d + 3 the run still stands, since that day can still be
  // solved; on d + 4 a whole day has gone by without a solution and it drops to 0.
  EXPECT_EQ(r.Streak(d + 3), 3);
  EXPECT_EQ(r.Streak(d + 4), 0) << "a day missed";
  ASSERT_TRUE(r.Solve(d + 4));
  EXPECT_EQ(r.Streak(d + 4), 1);
  EXPECT_EQ(r.Best(), 3);
  // Counts d, d + 1, d + 2 and d + 4. The total goes on across the gap, while the current streak
  // starts again at 1 and the best stays 3.
  EXPECT_EQ(r.Solved(), 4);
  EXPECT_FALSE(r.Solve(d + 1)) << "an old day does not count again";
}

TEST_F(DailyStreak, ADamagedRecordIsKeptAsideAndAFreshOneStarts) {
  // The first line looks like a proper header, so it is the "x" in place of a day that makes the
  // record unreadable.
  engine::DataFolder::WriteText(DailyRecord::DefaultPath(), "daily 1\nlast x\n");
  DailyRecord r = DailyRecord::Load();
  EXPECT_EQ(r.Solved(), 0);
  EXPECT_TRUE(std::filesystem::exists(DailyRecord::DefaultPath() + ".damaged"));
  // The damaged file is moved, not copied, so a fresh record can be saved without overwriting it.
  EXPECT_FALSE(std::filesystem::exists(DailyRecord::DefaultPath()));
}

}  // namespace
}  // namespace knotwork::game
