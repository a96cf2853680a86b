// The shipped level packs: every level loads, is its recipe's shape, has
// exactly one solution by the literal solver and sits in the chain in order
// of difficulty; rebuilding a pack from levels/ reproduces its files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <toml++/toml.h>
#include <vector>

#include "generation/recipe.h"
#include "generation/solver.h"
#include "model/knot_list_save_system.h"

namespace knotwork {
namespace {

namespace fs = std::filesystem;

// Built from the source directory given at compile time, so the tests do not depend on the
// directory they are started from.
const fs::path kShipped = fs::path(KNOTWORK_SOURCE_DIR) / "assets" / "levels";
const fs::path kPacks = fs::path(KNOTWORK_SOURCE_DIR) / "levels";

// The recipe is kept as text, in the form PuzzleRecipe::Parse accepts.
struct ShippedLevel {
  std::string name, recipe;
};
// The shape is the key used to find a pack; the name is the prefix of its level names.
struct ShippedPack {
  std::string name, title, shape;
  std::vector<ShippedLevel> levels;
};

// Absent text keys become empty strings and a missing list becomes an empty vector, so it is up to
// the tests to notice gaps. Order is kept as in the file, which the menu order and difficulty
// checks rely on.
std::vector<ShippedPack> ReadManifest(const fs::path& file) {
  const toml::table t = toml::parse_file(file.string());
  std::vector<ShippedPack> packs;
  const toml::array* list = t["packs"].as_array();
  if (!list) return packs;
  for (const toml::node& n : *list) {
    const toml::table& p = *n.as_table();
    ShippedPack pack{p["name"].value_or(std::string()), p["title"].value_or(std::string()),
                     p["shape"].value_or(std::string()), {}};
    if (const toml::array* levels = p["levels"].as_array())
      for (const toml::node& l : *levels)
        pack.levels.push_back({(*l.as_table())["name"].value_or(std::string()),
                               (*l.as_table())["recipe"].value_or(std::string())});
    packs.push_back(std::move(pack));
  }
  return packs;
}

// Binary mode keeps line ends untranslated, which a byte for byte comparison needs. A file that
// cannot be opened reads as empty.
std::vector<char> FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The result points into the given vector, so it is valid only while that vector lives unchanged.
// Null means that no pack has the shape.
const ShippedPack* FindPack(const std::vector<ShippedPack>& packs, const std::string& shape) {
  for (const auto& p : packs)
    if (p.shape == shape) return &p;
  return nullptr;
}

TEST(LevelPacks, OnePackPerShapeInMenuOrderWithAWellFormedChain) {
  const std::vector<ShippedPack> packs = ReadManifest(kShipped / "levels.toml");
  std::vector<std::string> shapes, names;
  for (const auto& p : packs) shapes.push_back(p.shape), names.push_back(p.name);
  EXPECT_EQ(shapes, (std::vector<std::string>{"plane", "cube", "cuboid", "prism", "cylinder", "ball", "torus", "pyramid",
                                              "octahedron"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Plane", "Cube", "Cuboid", "Prism", "Cylinder", "Ball", "Torus", "Pyramid",
                                             "Octahedron"}));
  std::set<std::string> listed;
  for (const auto& p : packs) {
    EXPECT_FALSE(p.title.empty()) << p.name;
    EXPECT_GE(p.levels.size(), 20u) << p.name;
    for (size_t i = 0; i < p.levels.size(); ++i) {
      // "<Prefix>_<n>", n counting from 1 with no leading zeros.
      EXPECT_EQ(p.levels[i].name, p.name + "_" + std::to_string(i + 1));
      // The numbering is settled by the comparison above, so this mainly restricts the prefix: a
      // letter first, then letters and digits only.
      EXPECT_TRUE(std::regex_match(p.levels[i].name, std::regex("[A-Za-z][A-Za-z0-9]*_[1-9][0-9]*")))
          << p.levels[i].name;
      EXPECT_TRUE(fs::exists(kShipped / (p.levels[i].name + ".bytes"))) << p.levels[i].name;
      // Stored with its ending so that it can be compared directly with the file names in the
      // directory scan below.
      listed.insert(p.levels[i].name + ".bytes");
    }
  }
  // Nothing shipped that the manifest does not name, but the tutorial's own
  // puzzle, which its scene opens by name and no pack lists.
  for (const auto& entry : fs::directory_iterator(kShipped))
    if (entry.path().extension() == ".bytes" && entry.path().filename() != "Tutorial.bytes")
      EXPECT_TRUE(listed.count(entry.path().filename().string())) << entry.path();
}

// The parameter is a shape, so each pack passes or fails as a test of its own.
class ShippedPackTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedPackTest, EveryLevelLoadsIsItsRecipesShapeHasOneSolutionAndComesInOrderOfEffort) {
  const std::vector<ShippedPack> packs = ReadManifest(kShipped / "levels.toml");
  const ShippedPack* pack = FindPack(packs, GetParam());
  ASSERT_NE(pack, nullptr);
  // Below any step count, so the first level always passes the order check.
  long long previous = -1;
  for (const ShippedLevel& level : pack->levels) {
    SCOPED_TRACE(level.name + ": " + level.recipe);
    const PuzzleRecipe recipe = PuzzleRecipe::Parse(level.recipe);
    EXPECT_EQ(recipe.Shape(), pack->shape);
    // The path is passed without the .bytes ending that the file on disk carries.
    const std::optional<KnotLIst> list = KnotListSaveSystem::LoadKnotList((kShipped / level.name).string());
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->knots, recipe.Lattice().knots) << "the knots of the recipe's shape";
    EXPECT_EQ(list->CountColor(0), 0) << "every knot is on a line";
    // The literal solver: one solution, and the steps it takes to be sure
    // never fall along the chain.
    Solver solver(Solver::KnotListToMinimalBoard(*list), true);
    long long steps = 0;
    int solutions = 0;
    // Once a unique solution is found the loop carries on until SolveStep returns null, so steps
    // also covers the work of ruling out a second one. Testing the solution count first avoids a
    // further step after a second solution.
    while (solutions < 2 && solver.SolveStep() != nullptr) {
      ++steps;
      if (solver.IsFinished()) {
        ++solutions;
        // Without this the search would stay at the finished board instead of looking for another
        // solution.
        solver.ResumePastSolution();
      }
    }
    EXPECT_EQ(solutions, 1);
    // Equal effort is allowed: 40, 40, 55 passes, 40, 39 does not.
    EXPECT_GE(steps, previous) << "harder levels come later";
    previous = steps;
  }
}

#ifdef KNOTWORK_CLI
// Built only when the path of the command line tool is defined, since the pack is rebuilt by
// running that tool.
TEST_P(ShippedPackTest, RebuildingThePackReproducesItsFilesByteForByte) {
  const std::vector<ShippedPack> shipped = ReadManifest(kShipped / "levels.toml");
  const ShippedPack* pack = FindPack(shipped, GetParam());
  ASSERT_NE(pack, nullptr);
  // The shape and the process id keep tests running in parallel out of each other's directory.
  const fs::path out = fs::temp_directory_path() / ("knotwork_levels_" + GetParam() + "_" + std::to_string(::getpid()));
  // Clears leftovers of an earlier run, so that only files written now can be compared.
  fs::remove_all(out);
  const std::string command = std::string(KNOTWORK_CLI) + " levels build " + (kPacks / (GetParam() + ".toml")).string() +
                              " -o " + out.string() + " >/dev/null";
  // Only standard output is discarded; error messages of the tool remain visible next to this
  // failure.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<ShippedPack> rebuilt = ReadManifest(out / "levels.toml");
  ASSERT_EQ(rebuilt.size(), 1u);
  EXPECT_EQ(rebuilt[0].name, pack->name);
  EXPECT_EQ(rebuilt[0].title, pack->title);
  // Fatal on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(rebuilt[0].levels.size(), pack->levels.size());
  for (size_t i = 0; i < pack->levels.size(); ++i) {
    EXPECT_EQ(rebuilt[0].levels[i].name, pack->levels[i].name);
    EXPECT_EQ(rebuilt[0].levels[i].recipe, pack->levels[i].recipe);
    const std::string file = pack->levels[i].name + ".bytes";
    EXPECT_EQ(FileBytes(out / file), FileBytes(kShipped / file)) << file;
  }
  // Reached only if no fatal check failed; after one of those the directory remains on disk.
  fs::remove_all(out);
}
#endif

// Each value must match a shape in the manifest and the name of a .toml file under levels/. A new
// shape has to be added here as well as to the expected lists in the first test.
INSTANTIATE_TEST_SUITE_P(Packs, ShippedPackTest,
                         ::testing::Values("plane", "cube", "cuboid", "prism", "cylinder", "ball", "torus", "pyramid",
                                           "octahedron"));

}  // namespace
}  // namespace knotwork
