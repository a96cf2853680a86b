#pragma once
// A puzzle recipe: the shape, the shape builder's arguments, the generating
// factory's fields and the seed. The same recipe always gives the same
// puzzle, so a recipe is what a level pack stores, what the command-line
// tool reads and what the game's "Endless" choice makes.
//
// As words:   cube size=4 colors=5 seed=1234 timeoutNumber=2000
// As a table: shape = "cube"  size = 4  colors = 5  seed = 1234
//
// `size` and `colors` are the choice a player makes (the shape's main count
// and the colours to link); they set every factory field the way the game
// lays the shape out. Any factory field named after them overrides that one
// field: `cube size=4 colors=5 maximumColors=7`.
//
// The recipe of a shape knows its lattice (to frame the camera before the
// puzzle exists), its surface mesh and its generating factory; nothing
// outside this file chooses by shape.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "core/mesh.h"
#include "model/knot_list.h"

namespace knotwork {

namespace detail {
struct ShapeRecipeType;
}

class PuzzleRecipe {
 public:
  // "cube size=4 colors=5 seed=1234 ..." (the shape first, then name=value
  // words in any order). Throws std::invalid_argument naming the bad word
  // and the allowed range.
  static PuzzleRecipe Parse(const std::string& words);
  // The same from a TOML table: shape = "cube", size = 4, ..., one key per
  // word (numbers, booleans or strings holding them).
  static PuzzleRecipe ParseToml(std::string_view table);
  // A recipe whose factory fields are those of a freshly made factory (0 or
  // false, the factory's own attempt bound), except the lattice's
  // arguments, which start from the shape's game layout: what the
  // command-line tool starts from before it applies the designer's fields.
  static PuzzleRecipe Fresh(const std::string& shape);
  // The recipe of a puzzle code ("C4-5-K7Q2X", in any case, or the long
  // form "cube-4-5-1234" of older level names). Throws std::invalid_argument
  // for anything else: an empty, cut short or mistyped code (the check
  // letters), an unknown shape letter, a size or colour count the game does
  // not offer.
  static PuzzleRecipe FromCode(const std::string& code);

  // Canonical text: Parse(Words()) gives the same recipe.
  std::string Words() const;
  // The short puzzle code that players pass around: the shape's letter and
  // size, the colours, the seed in base 32 and two check letters
  // ("C4-5-K7Q2X"). It is the level name of a generated puzzle. It holds the
  // player's choice only: a recipe with factory fields of its own is not
  // told apart from the plain choice.
  std::string Code() const;

  const std::string& Shape() const;
  int Size() const { return size_; }
  int Colors() const { return colors_; }
  std::uint64_t Seed() const { return seed_; }
  void SetSeed(std::uint64_t seed) { seed_ = seed; }

  // Sets one word as Parse reads it (size, colors, seed or a factory
  // field) without touching any other field. Throws std::invalid_argument.
  void Set(const std::string& name, const std::string& value);
  // Sets the shape builder's arguments in the builder's order, as the
  // command-line tool's `lattice` takes them (ShapeArguments). The torus's
  // offset is in radians there; a prism given a radius uses it.
  void SetArguments(const std::vector<std::string>& arguments);
  // The value of a factory field as text, or "" for a name the shape does
  // not have.
  std::string Field(const std::string& name) const;
  // The names of the shape's factory fields, in the factory's order.
  std::vector<std::string> FieldNames() const;

  // The bare lattice the factory fills.
  KnotLIst Lattice() const;
  // The solid under the knots; null where the shape has none.
  std::shared_ptr<MeshData> SurfaceMesh() const;
  // Seeds a random source of its own from the recipe (the shared one is
  // left as it was) and runs the factory; when the recipe asks for one
  // solution and the factory checks none, asks again until the uniqueness
  // check passes. Throws std::runtime_error when no puzzle comes within the
  // attempts, with the factory's one-line reason.
  std::shared_ptr<KnotLIst> Generate() const;

  bool operator==(const PuzzleRecipe& other) const;
  bool operator!=(const PuzzleRecipe& other) const { return !(*this == other); }

 private:
  friend class RecipeGeneration;
  PuzzleRecipe() = default;
  const detail::ShapeRecipeType* type_ = nullptr;
  int size_ = 0;
  int colors_ = 0;
  std::uint64_t seed_ = 0;
  std::vector<double> values_;  // by the type's field order
};

// Generation one attempt at a time, with its own random source: the same
// puzzle as PuzzleRecipe::Generate, in steps short enough to spread over
// frames or to stop between (a cancelled worker stops at the next step).
class RecipeGeneration {
 public:
  explicit RecipeGeneration(PuzzleRecipe recipe);
  ~RecipeGeneration();
  RecipeGeneration(const RecipeGeneration&) = delete;
  RecipeGeneration& operator=(const RecipeGeneration&) = delete;

  // One attempt; true once finished (with a puzzle or for good without).
  bool Step();
  bool Finished() const { return finished_; }
  // The puzzle, or null after a failure.
  std::shared_ptr<KnotLIst> Result() const { return result_; }
  // The one-line reason when there is no puzzle.
  const std::string& Error() const { return error_; }
  // The factory's log lines of the attempt that made the puzzle (the failed
  // attempts' lines are dropped: they would only repeat the reason).
  const std::vector<LogLine>& Lines() const { return lines_; }
  int Attempts() const { return attempts_; }
  const PuzzleRecipe& Recipe() const { return recipe_; }

 private:
  struct State;
  PuzzleRecipe recipe_;
  std::unique_ptr<State> state_;
  bool finished_ = false;
  int attempts_ = 0;
  std::shared_ptr<KnotLIst> result_;
  std::string error_;
  std::vector<LogLine> lines_;
};

// A recipe being made away from the frame: on a worker thread where the
// build has threads, else in slices that Poll runs within a time budget.
// The worker touches nothing but its own copy of the recipe; the result is
// picked up by whoever polls (the main thread).
class PuzzleJob {
 public:
  enum class Mode { Thread, Slices };
  // Thread where the build has threads.
  static Mode DefaultMode();

  explicit PuzzleJob(PuzzleRecipe recipe, Mode mode = DefaultMode());
  // Cancels: a worker stops after its current attempt, on its own.
  ~PuzzleJob();
  PuzzleJob(const PuzzleJob&) = delete;
  PuzzleJob& operator=(const PuzzleJob&) = delete;

  // Slices: runs attempts until the budget is spent (at least one). Thread:
  // only looks whether the worker has finished.
  void Poll(double budgetSeconds);
  bool Done() const { return done_; }
  void Cancel();
  bool Cancelled() const { return cancelled_; }
  // Valid once Done().
  std::shared_ptr<KnotLIst> Result() const { return result_; }
  const std::string& Error() const { return error_; }
  const std::vector<LogLine>& Lines() const { return lines_; }
  const PuzzleRecipe& Recipe() const { return recipe_; }
  Mode GetMode() const { return mode_; }

 private:
  struct Shared;
  void Collect();
  PuzzleRecipe recipe_;
  Mode mode_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<RecipeGeneration> slices_;
  bool done_ = false;
  bool cancelled_ = false;
  std::shared_ptr<KnotLIst> result_;
  std::string error_;
  std::vector<LogLine> lines_;
};

// One shape as the game's "Endless" choice offers it: the sizes, and the
// colour counts at each size, that are known to generate quickly.
struct ShapeOffer {
  std::string shape, title;
  int minSize, maxSize, defaultSize;
  int MinColors(int size) const;
  int MaxColors(int size) const;
  int DefaultColors(int size) const;
};

// In menu order: plane, cube, cuboid, prism, cylinder, ball, torus,
// pyramid, octahedron.
const std::vector<ShapeOffer>& ShapeOffers();
// The offer for a shape name (aliases included), or null.
const ShapeOffer* FindShapeOffer(const std::string& shape);

// The recipe of a player's choice. Throws std::invalid_argument for an
// unknown shape or a size or colour count outside the recipe's ranges.
PuzzleRecipe RecipeForChoice(const std::string& shape, int size, int colors, std::uint32_t seed);

// The shape builder's arguments of each shape, in order, for the tool's
// command line: display name and the factory field each one sets.
struct ShapeArguments {
  std::string shape, factory;
  std::vector<std::pair<std::string, std::string>> arguments;
  bool insideFlag = false;  // the builder can also place interior knots
};
const std::vector<ShapeArguments>& RecipeShapeArguments();

// The canonical shape name for a name or alias ("sphere" -> "ball",
// "prisma" -> "prism"), or "" for an unknown one.
std::string CanonicalShapeName(const std::string& name);

}  // namespace knotwork
