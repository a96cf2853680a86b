// knotwork-cli generate and solve, run as a designer runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

#ifdef KNOTWORK_CLI

namespace {

// Each test runs the built program through the shell and judges it from outside, by status,
// standard output (mostly parsed as JSON) and standard error. Cli runs one command and fills a
// CliRun. Scratch names the directory that holds the captured error text and the files handed from
// one command to the next, such as a level that pack writes and solve then reads, so the order of
// commands inside a test matters. That directory is shared by the tests of one process. The tests
// are compiled only when KNOTWORK_CLI is defined, as a string with the program to run.
struct CliRun {
  // The value pclose returns: a wait status, not the plain exit code, so on Linux an exit code of
  // 1 reads as 256. Compare it only with 0.
  int status;
  std::string out, err;
};

// The process id keeps test processes running side by side apart. An existing directory is
// accepted, so repeated calls are fine.
std::filesystem::path Scratch() {
  auto dir = std::filesystem::temp_directory_path() / ("knotwork_cli_generation_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// popen in "r" mode carries one stream, so standard error takes the way through a file. The
// arguments are pasted into a shell line: the shell splits them at spaces, and a path inside them
// must contain none.
CliRun Cli(const std::string& args) {
  const auto errFile = Scratch() / "stderr.txt";
  const std::string command = std::string(KNOTWORK_CLI) + " " + args + " 2>" + errFile.string();
  CliRun r{};
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
  // pclose waits for the program to end, so the error file is complete when it is read below. The
  // next call overwrites that file, hence the copy in r.err.
  r.status = pclose(pipe);
  std::ifstream err(errFile);
  std::stringstream ss;
  ss << err.rdbuf();
  r.err = ss.str();
  return r;
}

const char* kPlane =
    "generate plane 5 5 1 colorize=true timeOut=1000 minimumLength=3 minimizeColor=true minimumColors=4 "
    "fullColor=true OnlyOneSolution=true";

TEST(CliGenerate, PrintsTheDumpJsonAndASeedReproducesIt) {
  const CliRun a = Cli(std::string(kPlane) + " --seed 11");
  const CliRun b = Cli(std::string(kPlane) + " --seed 11");
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  const auto json = nlohmann::json::parse(a.out);
  // 5 x 5 x 1 gives 25 knots, and the arrays run parallel, one entry per knot.
  EXPECT_EQ(json["colors"].size(), 25u);
  EXPECT_EQ(json["knots"].size(), 25u);
  EXPECT_EQ(json["connections"].size(), 25u);
  EXPECT_EQ(json["direction"].size(), 25u);
  // 0 is the uncoloured value; with fullColor=true no knot may keep it.
  for (int c : json["colors"]) EXPECT_GE(c, 1);
  EXPECT_EQ(a.err, "");  // the factory's log stays off unless asked for
  const CliRun other = Cli(std::string(kPlane) + " --seed 12");
  EXPECT_NE(other.out, a.out);
}

TEST(CliGenerate, WritesALevelFileThatSolvesUniquely) {
  const auto file = (Scratch() / "cube3.bytes").string();
  const CliRun g = Cli(
      "generate cube 3 1 colorize=true timeoutNumber=500 minimumLength=3 combineColors=true minimumColors=4 "
      "maximumColors=6 OnlyOneSolution=true --seed 4 -o " + file);
  ASSERT_EQ(g.status, 0) << g.err;
  EXPECT_NE(g.out.find("wrote"), std::string::npos);
  const CliRun s = Cli("solve " + file);
  ASSERT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(nlohmann::json::parse(s.out)["count"], 1);
  // The step-by-step search agrees and lists the solution.
  const CliRun listed = Cli("solve " + file + " --literal");
  ASSERT_EQ(listed.status, 0) << listed.err;
  const auto json = nlohmann::json::parse(listed.out);
  EXPECT_EQ(json["count"], 1);
  ASSERT_EQ(json["solutions"].size(), 1u);
  EXPECT_EQ(json["solutions"][0]["colors"].size(), 26u);
  EXPECT_EQ(json["solutions"][0]["direction"].size(), 26u);
  // --max and --no-rules.
  EXPECT_EQ(nlohmann::json::parse(Cli("solve " + file + " --max 0").out)["count"], 0);
  // The count is capped at 5 here, so the test asks for at least one solution and then for the
  // same number from the other search.
  const int loose = nlohmann::json::parse(Cli("solve " + file + " --no-rules --max 5").out)["count"];
  EXPECT_GE(loose, 1);
  EXPECT_EQ(nlohmann::json::parse(Cli("solve " + file + " --no-rules --max 5 --literal").out)["count"], loose);
}

// A 48-knot torus with two colours on open ground has half a million
// solutions: counting them all runs for seconds in either search. The step
// bound ends it with one line instead of a count.
TEST(CliGenerate, SolveGivesUpOnAnOpenTorusAfterItsSteps) {
  const auto file = (Scratch() / "open_torus.bytes").string();
  const auto text = (Scratch() / "open_torus.json").string();
  auto json = nlohmann::json::parse(Cli("lattice torus 3 1 4 12 0").out);
  ASSERT_EQ(json["knots"].size(), 48u);
  for (int k : {0, 25}) json["colors"][k] = 1;
  for (int k : {6, 40}) json["colors"][k] = 2;
  // A direction is an index into the knot's connections. Setting it on one knot of each colour, 0
  // and 6, makes that knot the start end.
  json["direction"][0] = json["direction"][6] = 0;
  std::ofstream(text) << json.dump();
  ASSERT_EQ(Cli("pack " + text + " -o " + file).status, 0);
  for (const char* search : {"", " --literal"}) {
    // The maximum lies far above the number of solutions, so only the step bound can end the run.
    const CliRun s = Cli("solve " + file + search + " --max 100000000 --max-steps 200000");
    EXPECT_NE(s.status, 0) << search;
    EXPECT_EQ(s.out, "") << search;
    EXPECT_NE(s.err.find("gave up after 200000 steps"), std::string::npos) << search << "\n" << s.err;
    EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << search;
  }
}

// Both commands must read the offset, about a quarter turn, in the same unit. The JSON values are
// compared exactly, without a tolerance.
TEST(CliGenerate, TorusOffsetInRadiansBuildsTheLatticesTorus) {
  const CliRun g = Cli("generate torus 3 1 4 6 1.5707964");
  const CliRun l = Cli("lattice torus 3 1 4 6 1.5707964");
  ASSERT_EQ(g.status, 0) << g.err;
  ASSERT_EQ(l.status, 0) << l.err;
  EXPECT_EQ(nlohmann::json::parse(g.out)["knots"], nlohmann::json::parse(l.out)["knots"]);
}

TEST(CliGenerate, MistakesGetOneLineAndAFailingStatus) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"generate plane 5 5 1 colorise=true", "no field 'colorise'"},
      {"generate plane 5 5 1 minimumColors=many", "minimumColors must be a whole number"},
      {"generate plane 5 5 1 colorize=maybe", "colorize must be true or false"},
      {"generate plane 5 5 1 colorize", "expected FIELD=VALUE"},
      {"generate cube 3 1 colorize=true timeoutNumber=100 minimumLength=3 maximumColors=1 maximumAttempts=3 --seed 1",
       "cube 3: no puzzle after 3 attempts (maximumColors failed 3 times)"},
      {"solve /nonexistent/level.bytes", "File not found"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    // Exactly one newline: the message may not span lines or arrive with log output.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
  }
}

}  // namespace

#endif

#ifdef KNOTWORK_CLI
namespace {

// The temporary stream closes at the end of the statement, so the text is written out before the
// next command opens the file.
void WriteText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// Levels a designer hands to `solve` that are not generator output: the
// count must be the puzzle's, or the file refused with the colour at fault —
// never a count of some other pairing of knots.
TEST(CliSolve, EndsOnlyAndDamagedLinesAreSolvedOrRefusedByColour) {
  const auto dir = Scratch() / "solve";
  std::filesystem::create_directories(dir);
  // A 3 x 2 grid: knots 0 1 2 along the bottom, 3 4 5 above them.
  const std::string grid =
      R"("knots": [[0,0,0],[1,0,0],[2,0,0],[0,1,0],[1,1,0],[2,1,0]],
         "connections": [[1,3],[0,2,4],[1,5],[0,4],[3,5,1],[4,2]])";
  struct Case {
    const char* name;
    const char* colorsAndDirection;
    int count;            // -1: refused
    const char* says;     // on refusal
  };
  // Traced for the drawn lines: knot 0 takes its connection 0 to knot 1, knot 1 its connection 1
  // to knot 2, and -1 ends the line there. In the case without a finish end, knot 5 has direction
  // 0 and points back at knot 4, so colour 2 never stops.
  const Case cases[] = {
      {"ends only", R"("colors": [1,0,1,2,0,2], "direction": [-1,-1,-1,-1,-1,-1])", 1, ""},
      // Knot 0 belongs to the second colour here: a missing start used to read as knot 0.
      {"ends only, numbers swapped", R"("colors": [2,0,2,1,0,1], "direction": [-1,-1,-1,-1,-1,-1])", 1, ""},
      {"an unused colour number", R"("colors": [1,0,1,3,0,3], "direction": [-1,-1,-1,-1,-1,-1])", 1, ""},
      {"lines drawn, a gap in the numbers", R"("colors": [1,1,1,3,3,3], "direction": [0,1,-1,1,1,-1])", 1, ""},
      {"a line without a finish end", R"("colors": [1,1,1,2,2,2], "direction": [0,1,-1,1,1,0])", -1,
       "colour 2 has 1 start end(s) and 0 finish end(s)"},
      {"three loose knots of one colour", R"("colors": [1,1,1,2,0,0], "direction": [-1,-1,-1,-1,-1,-1])", -1,
       "colour 1 has 3 knot(s) and no lines"},
  };
  for (const Case& c : cases) {
    WriteText(dir / "level.json", std::string("{") + grid + ", " + c.colorsAndDirection + "}");
    const CliRun packed = Cli("pack " + (dir / "level.json").string() + " -o " + (dir / "level.bytes").string());
    // Packing must accept the damaged lines too; the refusal is expected from solve.
    ASSERT_EQ(packed.status, 0) << c.name << "\n" << packed.err;
    for (const char* search : {"", " --literal"}) {
      const CliRun r = Cli("solve " + (dir / "level.bytes").string() + search);
      if (c.count >= 0) {
        ASSERT_EQ(r.status, 0) << c.name << search << "\n" << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["count"], c.count) << c.name << search;
      } else {
        EXPECT_NE(r.status, 0) << c.name << search;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << search << "\n" << r.err;
      }
    }
  }
}

TEST(CliLevels, BuildsAPackIntoLevelFilesAndAManifest) {
  const auto dir = Scratch() / "pack";
  // Files left by an earlier run would satisfy the existence checks below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // One level is given as a recipe string, the other as separate fields; both must come out as
  // recipe text.
  WriteText(dir / "tiny.toml",
            "name = \"Tiny\"\ntitle = \"Tiny cubes\"\nshape = \"cube\"\n"
            "[[levels]]\nrecipe = \"cube size=4 colors=8 seed=3\"\n"
            "[[levels]]\nshape = \"cube\"\nsize = 3\ncolors = 5\nseed = 9\n");
  const CliRun r = Cli("levels build " + (dir / "tiny.toml").string() + " -o " + (dir / "out").string());
  ASSERT_EQ(r.status, 0) << r.err;
  // The smaller cube takes the solver fewer steps: it comes first.
  EXPECT_NE(r.out.find("Tiny_1: cube size=3 colors=5 seed=9"), std::string::npos) << r.out;
  // Listed first in the pack but numbered second, since the numbers follow the sorted order.
  EXPECT_NE(r.out.find("Tiny_2: cube size=4 colors=8 seed=3"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "Tiny_1.bytes"));
  EXPECT_TRUE(std::filesystem::exists(dir / "out" / "Tiny_2.bytes"));
  std::ifstream manifest(dir / "out" / "levels.toml");
  std::stringstream text;
  text << manifest.rdbuf();
  // rfind with position 0 can match only at the start, so this tests the manifest's first line.
  EXPECT_EQ(text.str().rfind("# Written by knotwork-cli levels build; edit the packs in levels/ instead.\n", 0), 0u);
  EXPECT_NE(text.str().find("[[packs.levels]]\nname = \"Tiny_2\"\nrecipe = \"cube size=4 colors=8 seed=3\"\n"),
            std::string::npos)
      << text.str();
  const CliRun s = Cli("solve " + (dir / "out" / "Tiny_2.bytes").string());
  EXPECT_EQ(nlohmann::json::parse(s.out)["count"], 1);
}

TEST(CliLevels, RefusesAPackThatCouldWriteOutsideItsFolderOrMixesShapes) {
  const auto dir = Scratch() / "bad";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* pack;
    const char* says;
  };
  const Case cases[] = {
      {"name = \"../Up\"\ntitle = \"x\"\nshape = \"cube\"\n[[levels]]\nrecipe = \"cube seed=1\"\n",
       "name must be a letter then letters or digits"},
      {"name = \"Mixed\"\ntitle = \"x\"\nshape = \"cube\"\n[[levels]]\nrecipe = \"torus seed=1\"\n",
       "a torus recipe in a cube pack"},
      {"name = \"Odd\"\ntitle = \"x\"\nshape = \"cube\"\n[[levels]]\nrecipe = \"cube size=0\"\n",
       "size must be a whole number from 1 to 40"},
      {"name = \"None\"\ntitle = \"x\"\nshape = \"cube\"\n", "the pack has no [[levels]]"},
      {"name = \"Broken\"\ntitle = \n", "bad.toml:2:"},
  };
  for (const Case& c : cases) {
    WriteText(dir / "bad.toml", c.pack);
    const CliRun r = Cli("levels build " + (dir / "bad.toml").string() + " -o " + (dir / "out").string());
    EXPECT_NE(r.status, 0) << c.pack;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.pack << "\n" << r.err;
    // "../Up" joined to the out folder would put Up_1.bytes here, one level above it.
    EXPECT_FALSE(std::filesystem::exists(dir / "Up_1.bytes"));
  }
}

}  // namespace
#endif
