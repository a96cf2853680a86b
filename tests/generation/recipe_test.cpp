// Puzzle recipes: words and tables in, the same puzzle out, and nonsense
// refused with a message that says what is allowed.
#include "generation/recipe.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <vector>
#include <string>

#include "core/random.h"
#include "generation/factory_support.h"
#include "model/knot_list_stream.h"

namespace knotwork {
namespace {

// Puzzles are compared through their serialized form, so a difference in anything Serialize writes
// makes them unequal.
std::vector<uint8_t> Bytes(const KnotLIst& list) { return Serialize(list); }

// The round trip is checked twice: the reread recipe must be equal, and it must produce identical
// text, which also catches wording that drifts while the values stay equal. The samples include
// the largest 64-bit seed, fractional numbers, the alias "sphere" and a recipe from Fresh.
TEST(PuzzleRecipe, WordsReadBackAsTheSameRecipe) {
  const std::vector<PuzzleRecipe> recipes = {
      RecipeForChoice("cube", 4, 5, 1234),
      PuzzleRecipe::Parse("torus size=5 colors=6 seed=9 timeoutNumber=2000 smallCircleAngleOffset=12.5"),
      PuzzleRecipe::Parse("sphere seed=3 radius=4.4 OnlyOneSolution=false"),
      PuzzleRecipe::Parse("cylinder size=3 colors=4 seed=18446744073709551615 OnlyOneSolution=false"),
      PuzzleRecipe::Fresh("prism"),
  };
  for (const PuzzleRecipe& r : recipes) {
    const PuzzleRecipe back = PuzzleRecipe::Parse(r.Words());
    EXPECT_EQ(back, r) << r.Words();
    EXPECT_EQ(back.Words(), r.Words());
  }
  // Cube fields that were not chosen, such as maximumAttempts, stay out of the words.
  EXPECT_EQ(recipes[0].Words(), "cube size=4 colors=5 seed=1234");
  EXPECT_EQ(recipes[2].Shape(), "ball");
  // 4.4 has no exact binary value, so the field must come back as the short text and not as the
  // digits of the nearest float.
  EXPECT_EQ(recipes[2].Field("radius"), "4.4");
}

TEST(PuzzleRecipe, ATableReadsAsItsWords) {
  // The table spells out OnlyOneSolution = true while the words below leave it out. They can only
  // be equal if true is what a torus recipe holds when nothing is said.
  const PuzzleRecipe t = PuzzleRecipe::ParseToml(
      "shape = \"torus\"\nsize = 5\ncolors = 6\nseed = 9\ntimeoutNumber = 2000\nsmallCircleAngleOffset = 12.5\n"
      "OnlyOneSolution = true\n");
  EXPECT_EQ(t, PuzzleRecipe::Parse("torus size=5 colors=6 seed=9 timeoutNumber=2000 smallCircleAngleOffset=12.5"));
  EXPECT_THROW(PuzzleRecipe::ParseToml("size = 3\n"), std::invalid_argument);
  // A known field with an array as its value is refused, even though the array holds a single
  // usable number.
  EXPECT_THROW(PuzzleRecipe::ParseToml("shape = \"cube\"\nsize = [3]\n"), std::invalid_argument);
}

TEST(PuzzleRecipe, TheCodeNamesThePuzzleAndReadsBack) {
  const PuzzleRecipe r = RecipeForChoice("ball", 3, 7, 42);
  // 42 is 1 * 32 + 10, and the digit after 9 is A, which gives "1A". These seven characters plus
  // the two check letters make the length of nine expected next.
  EXPECT_EQ(r.Code().substr(0, 7), "S3-7-1A") << r.Code() << ": letter, size, colours, seed 42 in base 32";
  EXPECT_EQ(r.Code().size(), 9u) << "two check letters";
  EXPECT_EQ(PuzzleRecipe::FromCode(r.Code()), r);
  EXPECT_NE(RecipeForChoice("ball", 3, 7, 43).Code(), r.Code());
  // As people retype it: lower case, O for 0, spaces around.
  std::string typed = " " + r.Code() + "\n";
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(PuzzleRecipe::FromCode(typed), r);
  // The long form older level names were written in.
  EXPECT_EQ(PuzzleRecipe::FromCode("ball-3-7-42"), r);
}

TEST(PuzzleRecipe, EveryShapesCodeReadsBackWithItsSeed) {
  // 31 and 32 sit on either side of the step from one base-32 digit to two. The last two seeds are
  // the largest 32-bit and 64-bit values, so a seed narrowed anywhere on the way would show.
  const std::uint64_t seeds[] = {0, 1, 31, 32, 999999, 4294967295u, 18446744073709551615u};
  for (const ShapeOffer& o : ShapeOffers())
    for (std::uint64_t seed : seeds) {
      // The largest size with its largest colour count is used for each shape; the seed is then
      // replaced through SetSeed.
      PuzzleRecipe r = RecipeForChoice(o.shape, o.maxSize, o.MaxColors(o.maxSize), 1);
      r.SetSeed(seed);
      const PuzzleRecipe back = PuzzleRecipe::FromCode(r.Code());
      EXPECT_EQ(back, r) << r.Code();
      EXPECT_EQ(back.Seed(), seed) << r.Code();
    }
}

TEST(PuzzleRecipe, ADamagedCodeIsRefusedNeverReadAsAnotherPuzzle) {
  const std::string good = RecipeForChoice("cube", 4, 6, 123456).Code();
  std::string swapped = good;
  // Seed 123456 is 3RJ0 in base 32, so the code begins C4-6-3RJ0 and positions 5 and 6 hold 3 and
  // R. Swapping them gives the well-formed seed R3J0, which only the check letters can expose.
  std::swap(swapped[5], swapped[6]);
  // Every code one character off: a wrong letter anywhere is caught.
  int caught = 0, tried = 0;
  // The code has 11 characters, and each is replaced by the other 32 of the 33 candidates, making
  // 352 damaged codes. Some break the layout and others only the check letters, so just the
  // refusal is tested here, not its message.
  for (size_t i = 0; i < good.size(); ++i)
    for (char c : std::string("0123456789ABCDEFGHJKMNPQRSTVWXYZ-")) {
      if (c == good[i]) continue;
      std::string bad = good;
      bad[i] = c;
      ++tried;
      try {
        const PuzzleRecipe r = PuzzleRecipe::FromCode(bad);
        ADD_FAILURE() << bad << " opens " << r.Code();
      } catch (const std::invalid_argument&) {
        ++caught;
      }
    }
  EXPECT_EQ(caught, tried);
  struct Case {
    std::string code, says;
  };
  // Each case pairs a code with a fragment its message must contain. Dropping the last character
  // loses one check letter and counts as cut short, while the first five characters, "C4-6-", have
  // no seed at all and are no code.
  const Case cases[] = {
      {"", "no puzzle code"},
      {"   ", "not a puzzle code"},
      {good.substr(0, good.size() - 1), "cut short"},
      {good.substr(0, 5), "not a puzzle code"},
      {swapped, "mistyped"},
      {"C4-6", "not a puzzle code"},
      {"C4-6-ZZZ?", "not a puzzle code"},
      {"https://example.invalid/?p=" + good, "not a puzzle code"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Well-formed codes with their right check letters (found by trying all
  // 1024) that ask for what the game has not got.
  auto checked = [](const std::string& body) {
    // Wrong check letters are recognised by the word "mistyped" in the message. The first pair
    // that is accepted, or refused for some other reason, is taken as the right one, so this
    // search depends on that wording.
    const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    for (char a : alphabet)
      for (char b : alphabet) try {
          PuzzleRecipe::FromCode(body + a + b);
          return body + a + b;
        } catch (const std::invalid_argument& e) {
          if (std::string(e.what()).find("mistyped") == std::string::npos) return body + a + b;
        }
    return body;
  };
  all.push_back({checked("Z4-6-1"), "names no shape"});
  const ShapeOffer& cube = *FindShapeOffer("cube");
  // The expected range is read from the offer, so it follows a change to the menu, but the case
  // still needs 9 to lie outside the cube's sizes.
  all.push_back({checked("C9-6-1"), "sizes " + std::to_string(cube.minSize) + " to " + std::to_string(cube.maxSize)});
  all.push_back({checked("C4-40-1"), "colours on a cube of size 4"});
  // 40 colours are too many and 1 is too few; both must give the same message about colours.
  all.push_back({checked("C4-1-1"), "colours on a cube of size 4"});
  for (const Case& c : all) {
    try {
      PuzzleRecipe::FromCode(c.code);
      ADD_FAILURE() << "'" << c.code << "' was read";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.code << ": " << e.what();
    }
  }
}

TEST(PuzzleRecipe, NonsenseIsRefusedNamingTheArgumentAndItsRange) {
  struct Case {
    const char* words;
    const char* says;
  };
  // Several values target number parsing: nan makes every ordered comparison false, so a bare "not
  // above zero" test would miss it; 1e39 is finite as a double but too large for a float; the
  // 23-digit size overflows 64 bits; and C's unsigned parsers would wrap a seed of -1 to the
  // maximum.
  const Case cases[] = {
      {"cube size=0", "size must be a whole number from 1 to 40, not '0'"},
      {"cube size=-3", "size must be a whole number from 1 to 40"},
      {"cube size=99999999999999999999999", "size must be a whole number from 1 to 40"},
      {"cube colors=0", "colors must be a whole number from 1 to 64"},
      {"plane distance=0", "distance must be a number greater than 0 and at most 10000, not '0'"},
      {"ball radius=nan", "radius must be a number greater than 0"},
      {"ball radius=inf", "radius must be a number greater than 0"},
      {"ball radius=1e39", "radius must be a number greater than 0"},
      {"plane timeOut=-1", "timeOut must be a whole number from 0 to 100000000"},
      {"cube maximumAttempts=0", "maximumAttempts must be a whole number from 1 to 1000000"},
      {"cube colorize=maybe", "colorize must be true or false"},
      {"cube seed=-1", "seed must be a whole number"},
      {"cube colour=3", "cube has no field 'colour'"},
      {"cube size", "expected name=value, not 'size'"},
      {"hexagon size=3", "unknown shape 'hexagon'"},
      {"", "a recipe starts with its shape"},
  };
  for (const Case& c : cases) {
    try {
      PuzzleRecipe::Parse(c.words);
      ADD_FAILURE() << c.words << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.words << ": " << e.what();
    }
  }
  // The same limits hold when a recipe is built from a choice: size 0 is one below the range and
  // 65 colours one above it.
  EXPECT_THROW(RecipeForChoice("cube", 0, 3, 1), std::invalid_argument);
  EXPECT_THROW(RecipeForChoice("cube", 3, 65, 1), std::invalid_argument);
}

TEST(PuzzleRecipe, TheSameRecipeMakesTheSameBytesAndLeavesTheSharedSourceAlone) {
  for (const char* words : {"cube size=3 colors=4 seed=5", "plane size=5 colors=4 seed=8", "torus size=4 colors=6 seed=2",
                            "octahedron size=3 colors=5 seed=11"}) {
    const PuzzleRecipe r = PuzzleRecipe::Parse(words);
    // The shared engine is seeded with 77 twice, and its first draw is taken once after Generate
    // and once without it. Equal draws mean Generate left the engine where it found it.
    Random::Seed(77);
    const auto a = r.Generate();
    const uint64_t drawAfter = Random::Engine()();
    Random::Seed(77);
    const uint64_t drawWithout = Random::Engine()();
    EXPECT_EQ(drawAfter, drawWithout) << words << ": the shared random source moved";
    // The same in single attempts, as a worker or the browser makes it.
    RecipeGeneration g(r);
    // Step returns true once the generation has ended, with a result or an error, so the loop
    // needs no body.
    while (!g.Step()) {
    }
    ASSERT_TRUE(a && g.Result()) << words << g.Error();
    EXPECT_EQ(Bytes(*a), Bytes(*g.Result())) << words;
    r.Lattice();  // building the lattice draws nothing either
    // Generating again from the same recipe object must give the same bytes, so no earlier run may
    // leave anything behind in it.
    EXPECT_EQ(Bytes(*r.Generate()), Bytes(*a)) << words;
    // The change is made on a copy, leaving r as it was. The next seed must lead to a different
    // puzzle, which shows that the seed is really used.
    PuzzleRecipe other = r;
    other.SetSeed(r.Seed() + 1);
    EXPECT_NE(Bytes(*other.Generate()), Bytes(*a)) << words;
  }
}

TEST(PuzzleRecipe, ALatticeMatchesTheFactorysAndTheSurfaceIsThereWhereTheShapeHasOne) {
  for (const ShapeOffer& o : ShapeOffers()) {
    const PuzzleRecipe r = RecipeForChoice(o.shape, o.defaultSize, o.DefaultColors(o.defaultSize), 3);
    const auto list = r.Generate();
    ASSERT_NE(list, nullptr) << r.Words();
    // The knots must match exactly and in the same order, since a lattice built apart from the
    // puzzle has to fit it knot for knot.
    EXPECT_EQ(list->knots, r.Lattice().knots) << r.Words();
    EXPECT_EQ(r.SurfaceMesh() != nullptr, o.shape != "plane" && o.shape != "ball") << r.Words();
  }
}

TEST(PuzzleRecipe, ACylinderIsAskedAgainUntilItHasOneSolution) {
  // The cylinder's factory checks no uniqueness: over these seeds some of
  // its puzzles let a colour be linked the short way.
  int secondSolutions = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    // The same size, colours and seed are generated twice, first with the uniqueness demand
    // switched off and then with it on.
    PuzzleRecipe loose = RecipeForChoice("cylinder", 3, 4, seed);
    loose.Set("OnlyOneSolution", "false");
    secondSolutions += detail::HasSecondSolution(*loose.Generate());
    const auto strict = RecipeForChoice("cylinder", 3, 4, seed).Generate();
    EXPECT_FALSE(detail::HasSecondSolution(*strict)) << "seed " << seed;
  }
  // If no loose puzzle had a second solution, the strict checks above would pass without proving
  // anything.
  EXPECT_GT(secondSolutions, 0) << "the fixture no longer shows the fault";
}

TEST(PuzzleRecipe, ALargePlaneFillsAtTheFirstTries) {
  // The fill lays one line per step: a 20x20 plane needs more steps than
  // a small one, or nearly every attempt leaves knots uncoloured.
  PuzzleRecipe r = RecipeForChoice("plane", 20, 30, 6);
  // Uniqueness is switched off so that the attempts counted below depend on the filling and not on
  // rejected solutions.
  r.Set("OnlyOneSolution", "false");
  RecipeGeneration g(r);
  while (!g.Step()) {
  }
  ASSERT_NE(g.Result(), nullptr) << g.Error();
  EXPECT_EQ(g.Result()->knots.size(), 400u);
  EXPECT_EQ(g.Result()->CountColor(0), 0) << "every knot is on a line";
  EXPECT_LE(g.Attempts(), 5);
}

TEST(PuzzleRecipe, AnImpossibleRecipeSaysWhichFieldFailed) {
  // Four colours can't meet a maximum of one, so each of the three attempts fails on the same
  // field. The message must match in full, including the count per field.
  const PuzzleRecipe r = PuzzleRecipe::Parse("cube size=3 colors=4 seed=1 maximumColors=1 maximumAttempts=3");
  try {
    r.Generate();
    ADD_FAILURE() << "made a puzzle";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cube 3: no puzzle after 3 attempts (maximumColors failed 3 times)");
  }
}

}  // namespace
}  // namespace knotwork

namespace knotwork {
namespace {

TEST(ShapeOffers, ComeInMenuOrderWithTheirDefaultsInsideTheirRanges) {
  std::vector<std::string> names;
  for (const ShapeOffer& o : ShapeOffers()) {
    names.push_back(o.shape);
    EXPECT_LE(o.minSize, o.defaultSize) << o.shape;
    EXPECT_LE(o.defaultSize, o.maxSize) << o.shape;
    for (int s = o.minSize; s <= o.maxSize; ++s) {
      EXPECT_LE(o.MinColors(s), o.DefaultColors(s)) << o.shape << " " << s;
      EXPECT_LE(o.DefaultColors(s), o.MaxColors(s)) << o.shape << " " << s;
    }
    // One size past the largest must yield 0 colours instead of a value extrapolated from the
    // range.
    EXPECT_EQ(o.MinColors(o.maxSize + 1), 0) << "no colours outside the sizes";
  }
  // Vector equality also compares the order, so adding, removing or moving a shape fails here.
  EXPECT_EQ(names, (std::vector<std::string>{"plane", "cube", "cuboid", "prism", "cylinder", "ball", "torus", "pyramid",
                                             "octahedron"}));
  // The pointers are compared, so the alias must lead to the very same entry and not to a copy.
  EXPECT_EQ(FindShapeOffer("sphere"), FindShapeOffer("ball"));
  EXPECT_EQ(FindShapeOffer("hexagon"), nullptr);
}

class EveryOffer : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryOffer, EverySizeAndColourCountMakesAPuzzle) {
  const ShapeOffer* o = FindShapeOffer(GetParam());
  ASSERT_NE(o, nullptr);
  for (int size = o->minSize; size <= o->maxSize; ++size)
    for (int colors = o->MinColors(size); colors <= o->MaxColors(size); ++colors) {
      // Each combination gets its own fixed seed, for example size 3 with 7 colours gives 3007, so
      // a failure can be repeated from the printed words.
      const auto seed = static_cast<uint32_t>(1000 * size + colors);
      const PuzzleRecipe r = RecipeForChoice(o->shape, size, colors, seed);
      RecipeGeneration g(r);
      while (!g.Step()) {
      }
      // EXPECT rather than ASSERT lets the loops go on, so one run reports every failing
      // combination of the shape.
      EXPECT_NE(g.Result(), nullptr) << r.Words() << ": " << g.Error();
    }
}

// The names are written out here and not taken from ShapeOffers(), so a new shape needs adding to
// this list as well or its sizes go untested.
INSTANTIATE_TEST_SUITE_P(Shapes, EveryOffer,
                         ::testing::Values("plane", "cube", "cuboid", "prism", "cylinder", "ball", "torus", "pyramid",
                                           "octahedron"));

}  // namespace
}  // namespace knotwork
