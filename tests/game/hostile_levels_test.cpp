// Damaged stored levels, as a hand edit or a broken download leaves them:
// each is decoded, checked, reported by the designer's tools and handed to
// the play scene, which must refuse it with one clear message instead of
// indexing a graph that does not hold together.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "../play/rows_level.h"
#include "core/log.h"
#include "engine/widgets.h"
#include "game/palette.h"
#include "game/play_interface.h"
#include "model/knot_list_save_system.h"
#include "model/knot_list_stream.h"
#include "model/level_problems.h"
#include "play/color_controller.h"
#include "settings/color_setting.h"
#include "play_scene_fixture.h"

namespace knotwork::game::testing {
namespace {

struct Hostile {
  const char* name;
  std::function<void(KnotLIst&)> damage;
  const char* problem;  // how the first problem begins
  bool graph = true;    // a fault of the graph itself, not only of the stored solution
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kHuge = std::numeric_limits<int>::max();

// On Rows(): 12 knots in three rows, colours 1 to 3.
const std::vector<Hostile>& Table() {
  static const std::vector<Hostile> table = {
      {"short connections", [](KnotLIst& l) { l.connections.resize(5); }, "the arrays differ in length"},
      {"null connections", [](KnotLIst& l) { l.connections.clear(); }, "the arrays differ in length"},
      {"short colours", [](KnotLIst& l) { l.colors.pop_back(); }, "the arrays differ in length"},
      {"null row", [](KnotLIst& l) { l.connections[4].clear(); }, "knot 1 lists 4, but 4 does not list 1"},
      {"id out of range", [](KnotLIst& l) { l.connections[0].push_back(99); }, "knot 0 lists neighbour 99, which does not exist"},
      {"negative id", [](KnotLIst& l) { l.connections[0].push_back(-7); }, "knot 0 lists neighbour -7, which does not exist"},
      {"asymmetric", [](KnotLIst& l) { l.connections[0].push_back(11); }, "knot 0 lists 11, but 11 does not list 0"},
      {"duplicate", [](KnotLIst& l) { l.connections[0].push_back(l.connections[0][0]); }, "knot 0 lists neighbour"},
      {"self-loop", [](KnotLIst& l) { l.connections[5].push_back(5); }, "knot 5 lists itself as a neighbour"},
      {"direction past its list", [](KnotLIst& l) { l.direction[0] = 9; }, "direction 9 of knot 0 is not one of its"},
      {"direction below -1", [](KnotLIst& l) { l.direction[0] = -2; }, "direction -2 of knot 0"},
      {"every direction -1", [](KnotLIst& l) { l.direction.assign(12, -1); }, "colour 1 has 4 end knots instead of 2", false},
      {"step onto another colour", [](KnotLIst& l) { l.colors[3] = 2; }, "knot 0 (colour 1) steps onto knot 3", false},
      {"negative colour", [](KnotLIst& l) { l.colors[0] = -1; }, "knot 0 has the negative colour -1"},
      {"huge colour", [](KnotLIst& l) { for (int k : {2, 5, 8, 11}) l.colors[k] = kHuge; },
       "knot 2 has the colour 2147483647, more than a level of 12 knots can hold"},
      {"colour past the knots", [](KnotLIst& l) { for (int k : {2, 5, 8, 11}) l.colors[k] = 13; }, "knot 2 has the colour 13"},
      {"single-knot colour", [](KnotLIst& l) { l.colors[11] = 4, l.direction[8] = -1; }, "colour 4 has a single knot", false},
      {"line in a circle", [](KnotLIst& l) { l.direction[9] = l.FindConnectionTo(9, 6); }, "colour 1 has", false},
      {"NaN position", [](KnotLIst& l) { l.knots[7].y = kNaN; }, "knot 7 has no finite position"},
      {"infinite position", [](KnotLIst& l) { l.knots[3].x = -kInf; }, "knot 3 has no finite position"},
  };
  return table;
}

// The analytics start-up has its own say in the log (an unanswered consent
// question, say); the lines counted here are the level's.
bool AboutAnalytics(const std::string& line) { return line.find("Analytics") != std::string::npos; }

KnotLIst Damaged(const Hostile& c) {
  KnotLIst l = Rows();
  c.damage(l);
  return l;
}

TEST(HostileLevels, DecodedAndCheckedWithOneReasonEach) {
  ASSERT_TRUE(LevelProblems(Rows()).empty());
  for (const Hostile& c : Table()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = Serialize(Damaged(c));
    std::optional<KnotLIst> read;
    ASSERT_NO_THROW(read = Deserialize<KnotLIst>(bytes));
    ASSERT_TRUE(read);
    const auto problems = LevelProblems(*read);
    ASSERT_FALSE(problems.empty());
    EXPECT_TRUE(problems.front().starts_with(c.problem)) << problems.front();
    EXPECT_LE(problems.size(), kMaxLevelProblems + 1);
    // The solver needs the graph sound, not a stored solution.
    EXPECT_EQ(GraphProblems(*read).empty(), !c.graph);
  }
}

// Not every odd level is damaged: a stored solution may pass through knots
// it leaves uncoloured (the player colours them by drawing), and a level may
// leave knots off every line.
TEST(HostileLevels, LinesOverUncolouredKnotsArePlayable) {
  KnotLIst l = KnotLIst::CreatePlane(3, 1, 2);
  l.colors = {1, 0, 1};
  l.direction = {l.FindConnectionTo(0, 1), l.FindConnectionTo(1, 2), -1};
  EXPECT_TRUE(LevelProblems(l).empty()) << LevelProblems(l).front();
  KnotLIst loose = Rows();
  loose.colors[4] = 0;  // the middle of the blue row, its line stepping over it
  EXPECT_TRUE(LevelProblems(loose).empty()) << LevelProblems(loose).front();
  loose.direction[4] = -1;  // now the blue line stops short of its finish
  ASSERT_FALSE(LevelProblems(loose).empty());
  EXPECT_EQ(LevelProblems(loose).front().rfind("colour 2", 0), 0u) << LevelProblems(loose).front();
}

TEST(HostileLevels, ManyFaultsMakeABoundedReport) {
  KnotLIst l = Rows();
  for (int i = 0; i < 10000; ++i) l.connections[0].push_back(1000 + i);
  const auto problems = LevelProblems(l);
  ASSERT_EQ(problems.size(), kMaxLevelProblems + 1);
  EXPECT_EQ(problems.back(), "... and 9950 more");
  EXPECT_EQ(LevelProblemsSummary(problems), "knot 0 lists neighbour 1000, which does not exist (10000 problems in all)");
}

class HostileLevelScene : public PlaySceneTest {};

TEST_F(HostileLevelScene, RefusedWithOneLineAndAVisibleMessage) {
  for (const Hostile& c : Table()) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    LoadLevel(*Deserialize<KnotLIst>(Serialize(Damaged(c))));
    h->Step(3);
    int errors = 0;
    for (const LogLine& line : log.Lines()) errors += line.level == LogLevel::Error && !AboutAnalytics(line.text);
    EXPECT_EQ(errors, 1) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains(std::string("the level cannot be played: ") + c.problem))
        << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(ps.instantiator->list, nullptr);
    EXPECT_TRUE(ps.instantiator->knots.empty());
    ASSERT_TRUE(ps.levelProblem->Object()->ActiveInHierarchy());
    // The reason as a sentence of its own (capitalised).
    EXPECT_NE(ps.levelProblem->text.find(std::string(c.problem).substr(1)), std::string::npos) << ps.levelProblem->text;
    EXPECT_FALSE(ps.colorsConnectedLabel->Object()->ActiveInHierarchy()) << "no \"0/0 Colors\" over a refused level";
    EXPECT_FALSE(CurrentPlayInterface().hintButton->Object()->ActiveInHierarchy()) << "no hint for a refused level";
    EXPECT_FALSE(CurrentPlayInterface().adButton->Object()->ActiveInHierarchy()) << "nor an advertisement for one";
    // The colour tables stay the designed size whatever number a knot claims.
    EXPECT_EQ(ps.colors->colors.size(), static_cast<size_t>(kPaletteSize));
  }
}

TEST_F(HostileLevelScene, ASoundLevelShowsNoProblem) {
  LoadLevel(Rows());
  EXPECT_FALSE(ps.levelProblem->Object()->ActiveInHierarchy());
  EXPECT_EQ(ps.instantiator->knots.size(), 12u);
}

// More colours than the designed palette: every colour gets its own
// material, and the level is played like any other.
TEST_F(HostileLevelScene, ColoursBeyondThePaletteAreDrawn) {
  // A 2 x 100 plane, one colour per column: 100 colours.
  KnotLIst l = KnotLIst::CreatePlane(2, 100, 1);
  for (int k = 0; k < 200; k += 2) {
    l.colors[k] = l.colors[k + 1] = k / 2 + 1;
    l.direction[k] = l.FindConnectionTo(k, k + 1);
  }
  ASSERT_TRUE(LevelProblems(l).empty()) << LevelProblems(l).front();
  LoadLevel(l);
  ASSERT_EQ(ps.instantiator->knots.size(), 200u);
  ASSERT_GE(ps.colors->colors.size(), 101u);
  ASSERT_GE(ps.colors->transparentColors.size(), 101u);
  const engine::Color a = ps.colors->colors[99]->color, b = ps.colors->colors[100]->color;
  EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b);
  EXPECT_EQ(ps.instantiator->Knot(199)->Color(), 100);
  // Every colour scheme draws them too.
  for (int scheme = 1; scheme < static_cast<int>(ps.looks.colorSettings->colorSettings.size()); ++scheme) {
    ps.looks.colorSettings->ChangeColorSetting(scheme);
    h->Step();
    ASSERT_GE(ps.instantiator->cc->colors.size(), 101u) << "scheme " << scheme;
    EXPECT_EQ(ps.instantiator->Knot(199)->Color(), 100) << "scheme " << scheme;
  }
}

#ifdef KNOTWORK_CLI
struct CliRun {
  int status;
  std::string out, err;
};

CliRun Cli(const std::string& args, const std::filesystem::path& scratch) {
  const auto errFile = scratch / "stderr.txt";
  // Memory in proportion to the file: no single allocation past 16 MB
  // (honoured by the sanitizer builds, ignored elsewhere).
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string command = "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":max_allocation_size_mb=16' " +
                              std::string(KNOTWORK_CLI) + " " + args + " 2>" + errFile.string();
  CliRun r{};
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  r.status = pclose(pipe);
  std::ifstream err(errFile);
  std::stringstream ss;
  ss << err.rdbuf();
  r.err = ss.str();
  return r;
}

TEST(HostileLevels, InfoReportsAndSolveRefusesEach) {
  const auto scratch = std::filesystem::temp_directory_path() / ("knotwork_hostile_" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  const std::string file = (scratch / "level.bytes").string();
  for (const Hostile& c : Table()) {
    SCOPED_TRACE(c.name);
    WriteLevelFile(Damaged(c), file);
    const CliRun info = Cli("info " + file, scratch);
    ASSERT_EQ(info.status, 0) << info.err;
    const auto json = nlohmann::json::parse(info.out);
    ASSERT_FALSE(json["problems"].empty());
    EXPECT_TRUE(json["problems"][0].get<std::string>().starts_with(c.problem)) << json["problems"][0];

    const CliRun solve = Cli("solve " + file, scratch);
    if (c.graph) {
      EXPECT_NE(solve.status, 0);
      EXPECT_EQ(solve.out, "");
      EXPECT_TRUE(solve.err.starts_with("knotwork-cli: " + file + ": not a valid level: " + c.problem)) << solve.err;
      EXPECT_EQ(std::count(solve.err.begin(), solve.err.end(), '\n'), 1) << solve.err;
    } else {
      // Searched like any puzzle: an answer or one line, never a crash.
      EXPECT_TRUE(solve.status == 0 ? solve.err.empty() : std::count(solve.err.begin(), solve.err.end(), '\n') == 1)
          << solve.status << ": " << solve.err;
    }
  }
  std::filesystem::remove_all(scratch);
}

// Real nulls, as only a file can hold them: a null member and a null row,
// packed from JSON, read by the game as empty and refused like the rest.
class HostileNullLevelScene : public PlaySceneTest {};

TEST_F(HostileNullLevelScene, NullMembersAndRowsAreRefusedEverywhere) {
  const auto scratch = std::filesystem::temp_directory_path() / ("knotwork_hostile_null_" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  const struct {
    const char* json;
    const char* problem;
  } cases[] = {
      {R"({"colors": [1, 1], "knots": [[0, 0, 0], [1, 0, 0]], "connections": null, "direction": [0, -1]})",
       "the arrays differ in length"},
      {R"({"colors": [1, 1], "knots": [[0, 0, 0], [1, 0, 0]], "connections": [[1], null], "direction": [0, -1]})",
       "knot 0 lists 1, but 1 does not list 0"},
      {R"({"colors": null, "knots": [[0, 0, 0], [1, 0, 0]], "connections": [[1], [0]], "direction": [0, -1]})",
       "the arrays differ in length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string json = (scratch / "level.json").string(), file = (scratch / "level.bytes").string();
    std::ofstream(json) << c.json;
    ASSERT_EQ(Cli("pack " + json + " -o " + file, scratch).status, 0);
    const CliRun info = Cli("info " + file, scratch);
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(nlohmann::json::parse(info.out)["problems"][0].get<std::string>().starts_with(c.problem)) << info.out;
    const CliRun solve = Cli("solve " + file, scratch);
    EXPECT_NE(solve.status, 0);
    EXPECT_NE(solve.err.find(c.problem), std::string::npos) << solve.err;

    std::optional<KnotLIst> read = KnotListSaveSystem::LoadKnotList(file);
    ASSERT_TRUE(read);
    LogCapture log;
    LoadLevel(*read);
    h->Step(2);
    size_t errors = 0;
    for (const std::string& e : log.Errors()) errors += !AboutAnalytics(e);
    EXPECT_EQ(errors, 1u) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(ps.levelProblem->Object()->ActiveInHierarchy());
    EXPECT_EQ(ps.instantiator->list, nullptr);
  }
  std::filesystem::remove_all(scratch);
}
#endif

}  // namespace
}  // namespace knotwork::game::testing
