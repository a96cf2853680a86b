// knotwork-cli lattice / mesh, run as the designer runs them: output,
// written files, and one-line errors with a non-zero exit.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/knot_list.h"
#include "model/knot_list_save_system.h"

namespace knotwork {
namespace {

namespace fs = std::filesystem;

// Runs the built knotwork-cli through the shell and checks what a user would see. The fixture
// finds the binary and makes a directory for the process; Call sends both output streams to files
// there and returns their text with the exit code. Tests put their own output files in the same
// directory, which TearDown removes. The full-device test builds its command itself, because its
// standard output must go elsewhere.
struct CliResult {
  int status;
  std::string out, err;
};

// Binary mode keeps line ends as written, which the exact comparisons rely on. A file that cannot
// be opened gives an empty string, just like an empty file.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both places are tried, and if both hold a binary the second one wins.
    for (const char* at : {"/tools/knotwork-cli", "/knotwork-cli"})
      if (fs::exists(std::string(KNOTWORK_BINARY_DIR) + at)) cli_ = std::string(KNOTWORK_BINARY_DIR) + at;
    // Skipping here leaves dir_ empty. TearDown still runs after a skip, which is why it tests
    // dir_ before removing anything.
    if (cli_.empty()) GTEST_SKIP() << "knotwork-cli is not built";
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() / ("knotwork_cli_shapes_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // The shell splits args at blanks, since nothing is quoted, so a path with a space in it would
  // arrive as two arguments. Each call overwrites out.txt and err.txt; the result holds copies of
  // their text, so earlier results stay valid.
  CliResult Call(const std::string& args) {
    const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
    const std::string command = cli_ + " " + args + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
    // The exit code has a meaning only if the process ended by itself. After a signal the status
    // becomes -1, which no expected exit code equals.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
  }

  std::string cli_;
  fs::path dir_;
};

TEST_F(Cli, LatticePrintsTheJsonOfDump) {
  const CliResult r = Call("lattice plane 3 2 1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\n"
            "  \"colors\": [0, 0, 0, 0, 0, 0],\n"
            "  \"knots\": [\n"
            "    [-1.0, -0.5, 0.0],\n    [-1.0, 0.5, 0.0],\n    [0.0, -0.5, 0.0],\n"
            "    [0.0, 0.5, 0.0],\n    [1.0, -0.5, 0.0],\n    [1.0, 0.5, 0.0]\n"
            "  ],\n"
            "  \"connections\": [\n"
            "    [1, 2],\n    [3, 0],\n    [3, 4, 0],\n    [5, 1, 2],\n    [5, 2],\n    [3, 4]\n"
            "  ],\n"
            "  \"direction\": [-1, -1, -1, -1, -1, -1]\n"
            "}\n");
  // Negative numbers are values, not options.
  const CliResult torus = Call("lattice torus 2 1 4 3 -0.5");
  EXPECT_EQ(torus.status, 0) << torus.err;
  const CliResult cube = Call("lattice cube 3 1 --inside");
  EXPECT_EQ(cube.status, 0) << cube.err;
  // Only the centre knot of a solid cube has six neighbours, so finding this list proves that
  // --inside took effect.
  EXPECT_NE(cube.out.find("[14, 16, 22, 4, 10, 12]"), std::string::npos);
}

TEST_F(Cli, LatticeWritesALevelFile) {
  const fs::path file = dir_ / "pyramid.bytes";
  const CliResult r = Call("lattice pyramid 3 1 -o " + file.string());
  ASSERT_EQ(r.status, 0) << r.err;
  // Reading the file back and comparing it with a lattice built in this process checks the
  // arguments and the file format together.
  const KnotLIst read = ReadLevelFile(file.string());
  const KnotLIst built = KnotLIst::CreatePyramid(3, 1);
  EXPECT_EQ(read.knots, built.knots);
  EXPECT_EQ(read.connections, built.connections);
  EXPECT_EQ(read.direction, built.direction);
}

TEST_F(Cli, MeshWritesAnObjFile) {
  const fs::path file = dir_ / "cube.obj";
  const CliResult r = Call("mesh cube 3 1 -o " + file.string());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream obj(ReadFile(file));
  int v = 0, vn = 0, vt = 0, f = 0;
  for (std::string line; std::getline(obj, line);) {
    // The blank in the prefix matters: "v " does not match lines starting with "vn" or "vt". Each
    // comparison adds 0 or 1.
    v += line.rfind("v ", 0) == 0;
    vn += line.rfind("vn ", 0) == 0;
    vt += line.rfind("vt ", 0) == 0;
    f += line.rfind("f ", 0) == 0;
  }
  EXPECT_EQ(v, 24);
  EXPECT_EQ(vn, 24);
  EXPECT_EQ(vt, 24);
  EXPECT_EQ(f, 12);
}

TEST_F(Cli, BadArgumentsGiveOneLineAndFail) {
  const std::string out = (dir_ / "x.obj").string();
  // X stands for a writable output path, filled in below. The two plane sizes fail at different
  // points: 99999999999 does not fit a 32-bit int, while 100000 is accepted for each side and only
  // the product, ten thousand million knots, is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"lattice cube -1 1", "size must not be negative"},
      {"lattice pyramid -2 1", "must not be negative"},
      {"lattice ball 1 1", "gridSize must be at least 2"},
      {"lattice plane 3 x 1", "H must be a whole number"},
      {"lattice plane 3 2", "D is required"},
      {"lattice plane 99999999999 1 1", "W is out of range"},
      {"lattice plane 100000 100000 1", "too large"},
      {"lattice cube 1000 1", "too large"},
      {"mesh plane 1 1 1 -o X", "The given jagged array is not rectangular."},
      {"mesh plane 6 6 1 -o X", "planes of more than 20 knots"},
      {"mesh prism 3 1 1 -o X", "has no sides"},
      {"mesh ball 3 1 -o X", "no surface mesh"},
      {"mesh cube 3 1", "--output is required"},
      {"mesh cube 3 1 -o /nonexistent-dir/x.obj", "cannot write"},
  };
  for (const auto& [args, message] : cases) {
    std::string a = args;
    // The search includes the blank before X, so at + 1 is the X itself and the blank stays. Cases
    // without an X run as they are, which is how a missing --output gets tested.
    if (auto at = a.find(" X"); at != std::string::npos) a.replace(at + 1, 1, out);
    const CliResult r = Call(a);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err.rfind("knotwork-cli: ", 0), 0u) << args << ": " << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    // Exactly one newline means the message is a single finished line, with no usage text after
    // it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

// Geometry no level or mesh can use: refused before anything is written,
// with the argument's name and range.
TEST_F(Cli, NonsenseGeometryIsRefusedWithTheArgumentsRange) {
  const std::string out = (dir_ / "nonsense.obj").string();
  // The value 1e30 fits a float and gets the ordinary range message, but 1e39 is above the largest
  // float, about 3.4e38, and is reported as typed. The nan cases matter because every ordered
  // comparison with nan is false, so a check such as d <= 0 would let it pass.
  const std::pair<const char*, const char*> cases[] = {
      {"lattice plane 0 3 1", "W must be a whole number from 1 to 100000, not 0"},
      {"lattice cuboid 2 2 -3 1", "Z must be a whole number from 1 to 100000, not -3"},
      {"lattice plane 3 3 0", "D must be a number above 0 and at most 1000000, not 0"},
      {"lattice plane 3 3 nan", "D must be a number above 0 and at most 1000000, not nan"},
      {"lattice cube 3 inf", "D must be a number above 0 and at most 1000000, not inf"},
      {"lattice torus 2 -1 4 3 0", "RSMALL must be a number above 0"},
      {"lattice torus 2 1 2 3 0", "PER_SMALL_CIRCLE must be a whole number from 3 to 100000, not 2"},
      {"lattice torus 2 1 4 3 1e30", "OFFSET_RADIANS must be a number from -1000 to 1000, not 1e+30"},
      {"lattice prism 3 2 1", "CIRCUMFERENCE must be a whole number from 3"},
      {"lattice cylinder 3 4 1 nan", "HEIGHT_DISTANCE must be a number above 0"},
      {"lattice ball 3 -2", "RADIUS must be a number above 0"},
      {"lattice octahedron 0 1", "HEIGHT must be a whole number from 1"},
      {"lattice plane 3 3 1e39", "D is out of range: 1e39 (a number above 0 and at most 1000000)"},
      {"mesh pyramid 3 1e7 -o X", "D must be a number above 0 and at most 1000000, not 1e+07"},
  };
  for (const auto& [args, message] : cases) {
    std::string a = args;
    if (auto at = a.find(" X"); at != std::string::npos) a.replace(at + 1, 1, out);
    const CliResult r = Call(a);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out.find("wrote"), std::string::npos) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  // All the mesh cases share this path, so one look at the end covers them.
  EXPECT_FALSE(fs::exists(out));
}

// Standard output on a full device: every printing command fails with one
// line instead of passing off a truncated result.
TEST_F(Cli, AFullStandardOutputFailsEveryCommand) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string level = (dir_ / "plane.bytes").string();
  // The level is made with working output first, because dump, info and solve below need a file to
  // read.
  ASSERT_EQ(Call("generate plane 5 5 1 colorize=true timeOut=1000 minimumLength=3 fullColor=true --seed 4 -o " + level).status, 0);
  for (const std::string& args : std::vector<std::string>{"lattice plane 3 2 1", "lattice cube 4 1", "lattice plane 3 2 1 -o " + (dir_ / "l.bytes").string(),
                                 "mesh cube 3 1 -o " + (dir_ / "c.obj").string(), "dump " + level, "info " + level,
                                 "solve " + level, "generate plane 3 3 1 --seed 4", "--help"}) {
    const fs::path err = dir_ / "err.txt";
    // Only standard output goes to the full device; the error text still has to be readable from
    // err.txt. Short output usually waits in a buffer, so the write error may not appear until the
    // command flushes it.
    const int status = std::system((cli_ + " " + args + " >/dev/full 2>" + err.string()).c_str());
    const std::string e = ReadFile(err);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << args;
    EXPECT_EQ(e, "knotwork-cli: cannot write standard output: No space left on device\n") << args;
  }
}

// A full disk while writing a mesh leaves the old file as it was and no
// temporary file behind.
TEST_F(Cli, AMeshWrittenToAFullDiskLeavesTheOldFileWhole) {
  const fs::path small = dir_ / "small";
  fs::create_directories(small);
  // Mounting needs privileges the test may not have, hence the skip. The 16k limit has room for
  // the small cube but not for the torus.
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
  const fs::path obj = small / "cube.obj";
  ASSERT_EQ(Call("mesh cube 2 1 -o " + obj.string()).status, 0);
  const std::string old = ReadFile(obj);
  // 200 by 200 gives 40000 knots, whose OBJ text is far beyond 16k, so the write fails after it
  // has begun.
  const CliResult r = Call("mesh torus 10 3 200 200 0 -o " + obj.string());
  EXPECT_EQ(r.status, 1);
  // The message must name the path the user gave, not that of a temporary file.
  EXPECT_NE(r.err.find("cannot write " + obj.string()), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(obj), old);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(small)) ++files;
  EXPECT_EQ(files, 1u);
  ::umount2(small.c_str(), MNT_DETACH);
}

}  // namespace
}  // namespace knotwork
