/*
 * Maps a day number, counted from 1970-01-01, to a puzzle choice and keeps the player's streak in
 * a small text record. The weekday picks shape, size and colours, while the hashed day number
 * gives the seed, so a day always asks for the same puzzle. Solving changes the record in memory
 * only; it must be saved afterwards to last.
 */
#include "game/daily_puzzle.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <sstream>
#include <stdexcept>

#include "core/log.h"
#include "engine/data_folder.h"
#include "progress/save_file.h"

namespace knotwork::game {

namespace {

struct Rung {
  const char* shape;
  int size, colors;
};
// Monday to Sunday: every shape's size and colours from those the game
// offers, growing through the week.
constexpr Rung kLadder[7] = {{"prism", 4, 4},   {"plane", 5, 4}, {"cube", 3, 4},      {"cylinder", 3, 5},
                             {"pyramid", 4, 6}, {"torus", 4, 6}, {"octahedron", 4, 8}};

std::uint32_t SeedOfDay(std::int64_t day) {
  // splitmix64: neighbouring days get unrelated seeds.
  std::uint64_t z = static_cast<std::uint64_t>(day) + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The remainder plus one lies in 1 to 2147483647, so the seed is never zero and also fits a
  // signed 32-bit integer.
  return static_cast<std::uint32_t>(z % 2147483647u) + 1;
}

}  // namespace

// After Howard Hinnant's days_from_civil.
std::int64_t DayNumber(CivilDate d) {
  // Years are counted from March, which puts the leap day last: January and February belong to the
  // year before.
  const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  // Rounds down for negative years too: -1 gives era -1 and year 399 within it.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (d.month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate DateOfDay(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing. The last term matters only on an era's final day,
  // 146096, which would otherwise give year 400 instead of 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

std::int64_t TodayUtc() {
  using namespace std::chrono;
  return floor<days>(system_clock::now()).time_since_epoch().count();
}

int Weekday(std::int64_t day) {
  // 1970-01-01 was a Thursday (3 counting from Monday).
  return static_cast<int>(((day % 7) + 7 + 3) % 7);
}

std::string DateText(std::int64_t day) {
  const CivilDate d = DateOfDay(day);
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// Day 0 is a Thursday, index 3, so it asks for a cylinder of size 3 with 5 colours.
PuzzleRecipe DailyRecipe(std::int64_t day) {
  const Rung& r = kLadder[Weekday(day)];
  return RecipeForChoice(r.shape, r.size, r.colors, SeedOfDay(day));
}

std::string DailyRecord::DefaultPath() { return engine::DataFolder::Path() + "/daily.save"; }

DailyRecord DailyRecord::Load(const std::string& path) {
  DailyRecord r;
  if (!engine::DataFolder::Exists(path)) return r;
  std::istringstream in(engine::DataFolder::ReadText(path));
  std::string word;
  long long last = 0;
  int streak = 0, best = 0, solved = 0;
  // Values go into locals first, so a file that fails halfway leaves the returned record empty.
  if (in >> word && word == "daily" && in >> word && word == "1" && in >> word && word == "last" && in >> last &&
      in >> word && word == "streak" && in >> streak && in >> word && word == "best" && in >> best && in >> word &&
      word == "solved" && in >> solved && streak >= 0 && best >= streak && solved >= streak) {
    r.last_ = last;
    r.streak_ = streak;
    r.best_ = best;
    r.solved_ = solved;
    return r;
  }
  save_file::ReportDamage(path, std::make_exception_ptr(std::runtime_error(path + " is not a daily puzzle record")),
                          "DailyRecord.Load");
  return r;
}

void DailyRecord::Save(const std::string& path) const {
  std::ostringstream out;
  out << "daily 1\nlast " << last_ << "\nstreak " << streak_ << "\nbest " << best_ << "\nsolved " << solved_ << "\n";
  engine::DataFolder::WriteText(path, out.str());
}

bool DailyRecord::Solve(std::int64_t day) {
  // The solved count tells an empty record from one last solved on day 0. Repeated or earlier days
  // change nothing.
  if (solved_ > 0 && day <= last_) return false;
  streak_ = solved_ > 0 && day == last_ + 1 ? streak_ + 1 : 1;
  last_ = day;
  ++solved_;
  if (streak_ > best_) best_ = streak_;
  return true;
}

int DailyRecord::Streak(std::int64_t today) const {
  // With the last solve on day 10, the streak still shows on day 11 and reads 0 from day 12.
  if (solved_ == 0 || today > last_ + 1 || today < last_) return 0;
  return streak_;
}

}  // namespace knotwork::game
