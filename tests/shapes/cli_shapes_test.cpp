// knotwork-cli lattice / mesh, run as the designer runs them: output,
// written files, and one-line errors with a non-zero exit.
#include <gtest/gtest.h>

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

struct CliResult {
  int status;
  std::string out, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* at : {"/tools/knotwork-cli", "/knotwork-cli"})
      if (fs::exists(std::string(KNOTWORK_BINARY_DIR) + at)) cli_ = std::string(KNOTWORK_BINARY_DIR) + at;
    if (cli_.empty()) GTEST_SKIP() << "knotwork-cli is not built";
    dir_ = fs::temp_directory_path() / ("knotwork_cli_shapes_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  CliResult Call(const std::string& args) {
    const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
    const std::string command = cli_ + " " + args + " >" + out.string() + " 2>" + err.string();
    const int status = std::system(command.c_str());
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
  EXPECT_NE(cube.out.find("[14, 16, 22, 4, 10, 12]"), std::string::npos);
}

TEST_F(Cli, LatticeWritesALevelFile) {
  const fs::path file = dir_ / "pyramid.bytes";
  const CliResult r = Call("lattice pyramid 3 1 -o " + file.string());
  ASSERT_EQ(r.status, 0) << r.err;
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
    if (auto at = a.find(" X"); at != std::string::npos) a.replace(at + 1, 1, out);
    const CliResult r = Call(a);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err.rfind("knotwork-cli: ", 0), 0u) << args << ": " << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

}  // namespace
}  // namespace knotwork
