#pragma once
// The daily puzzle: one a day for everyone, from the date in UTC. The week
// climbs a fixed ladder, a different shape each day, small on Monday and
// hard on Sunday; the seed comes from the day itself, so every player gets
// the same puzzle on the same day and no two days share one.
//
// The streak counts the days solved in a row. It is stored in the data
// folder beside the other progress and replaced atomically, as every save.
#include <cstdint>
#include <string>

#include "generation/recipe.h"

namespace knotwork::game {

struct CivilDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  bool operator==(const CivilDate&) const = default;
};

// Days since 1970-01-01 (negative before), in the proleptic Gregorian
// calendar, and back.
std::int64_t DayNumber(CivilDate date);
CivilDate DateOfDay(std::int64_t day);
// Today by the clock, in UTC.
std::int64_t TodayUtc();
// 0 for Monday to 6 for Sunday.
int Weekday(std::int64_t day);
// "2026-12-25".
std::string DateText(std::int64_t day);

PuzzleRecipe DailyRecipe(std::int64_t day);
inline std::string DailyCode(std::int64_t day) { return DailyRecipe(day).Code(); }

// What the player has done with the daily puzzles.
class DailyRecord {
 public:
  // "daily.save" in the data folder.
  static std::string DefaultPath();

  // The stored record; a fresh one when there is none. A file that cannot
  // be read is moved aside (and logged), never deleted.
  static DailyRecord Load(const std::string& path = DefaultPath());
  void Save(const std::string& path = DefaultPath()) const;

  // Records the daily puzzle of `day` as solved on that day; false when it
  // had been already.
  bool Solve(std::int64_t day);
  // Days solved in a row up to `today`: a streak lasts through today while
  // yesterday's puzzle was solved, and is 0 after a missed day.
  int Streak(std::int64_t today) const;
  int Best() const { return best_; }
  int Solved() const { return solved_; }
  bool SolvedOn(std::int64_t day) const { return solved_ > 0 && day == last_; }

 private:
  std::int64_t last_ = 0;  // the last day solved (valid once solved_ > 0)
  int streak_ = 0;         // ending on last_
  int best_ = 0;
  int solved_ = 0;
};

}  // namespace knotwork::game
