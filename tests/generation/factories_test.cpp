// The generating factories: what every returned puzzle satisfies, the log
// lines, the merge forms, and the bound on repeated attempts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "core/log.h"
#include "core/random.h"
#include "generation/cube_knot_list_factory.h"
#include "generation/cuboid_factory.h"
#include "generation/cylinder_knot_list_factory.h"
#include "generation/factory_support.h"
#include "generation/octahedon_knot_list_factory.h"
#include "generation/plane_knot_list_factory.h"
#include "generation/prisma_knot_list_factory.h"
#include "generation/pyramid_knot_list_factory.h"
#include "generation/solution_counter.h"
#include "generation/solver.h"
#include "generation/sphere_knot_list_factory.h"
#include "generation/torus_knot_list_factory.h"
#include "test_graphs.h"

namespace knotwork {
namespace {

using testing::LineFault;

// A factory set up as a level would be, with what its checks promise.
struct Case {
  const char* name;
  // Builds a newly configured factory on each call and hands it over as the base class, so one
  // loop can drive every shape.
  std::function<std::unique_ptr<AbstractKnotListFactory>()> make;
  bool full;      // the factory rejects uncoloured knots
  int maxColors;  // the factory rejects more colours than this (0: no limit)
  bool unique;    // OnlyOneSolution is set
};

// The three values after each maker restate by hand what its settings promise: full is true where
// fullColor or fullColors is set, maxColors repeats the upper limit, and unique follows
// OnlyOneSolution. Change a limit in a maker and its table entry must change with it, or the test
// checks the wrong promise.
std::vector<Case> Cases() {
  return {
      {"plane 5x5", [] {
         auto f = std::make_unique<PlaneKnotListFactory>();
         f->width = f->heigth = 5;
         f->distance = 1;
         f->timeOut = 1000;
         f->minimumLength = 3;
         f->colorize = f->minimizeColor = f->fullColor = f->OnlyOneSolution = true;
         // A lower bound only. No upper limit is set for the plane, hence the 0 in its entry.
         f->minimumColors = 4;
         return f;
       }, true, 0, true},
      {"cube 3", [] {
         auto f = std::make_unique<CubeKnotListFactory>();
         f->size = 3;
         f->distance = 1;
         f->timeoutNumber = 500;
         f->minimumLength = 3;
         f->colorize = f->combineColors = f->OnlyOneSolution = true;
         f->minimumColors = 4;
         f->maximumColors = 6;
         return f;
       }, false, 6, true},
      {"cuboid 2x3x3", [] {
         auto f = std::make_unique<CuboidFactory>();
         f->width = 2;
         f->heigth = 3;
         f->length = 3;
         f->distance = 1;
         f->timeoutNumber = 500;
         f->minimumLength = 3;
         f->colorize = f->combineColors = f->OnlyOneSolution = true;
         f->minimumColors = 3;
         f->maximumColors = 5;
         return f;
       }, false, 5, true},
      {"torus 3x6", [] {
         auto f = std::make_unique<TorusKnotListFactory>();
         f->knotsPerSmallCircle = 3;
         f->knotsPerBigCircle = 6;
         f->radiusBigCircle = 3;
         f->radiusSmallCircle = 1;
         // In degrees; TorusOffsetIsGivenInDegrees below pins the unit.
         f->smallCircleAngleOffset = 30;
         f->timeoutNumber = 500;
         f->minimumLength = 3;
         f->colorize = f->combineColors = f->OnlyOneSolution = true;
         f->minimumColors = 3;
         f->maximumColors = 5;
         return f;
       }, false, 5, true},
      {"ball 2", [] {
         auto f = std::make_unique<SphereKnotListFactory>();
         f->gridSize = 2;
         f->radius = 2;
         f->timeoutNumber = 500;
         f->minimumLength = 3;
         f->colorize = f->minimizeColor = f->OnlyOneSolution = true;
         f->maxColors = 6;
         return f;
       }, false, 6, true},
      {"prism 5x3", [] {
         // No timeout or minimum length is set for the prism, so the factory's own defaults apply
         // here.
         auto f = std::make_unique<PrismaKnotListFactory>();
         f->circumference = 5;
         f->heigth = 3;
         f->distance = 1;
         f->colorize = f->minimizeColor = f->fullColor = f->OnlyOneSolution = true;
         f->minimumColors = 3;
         return f;
       }, true, 0, true},
      {"pyramid 4", [] {
         auto f = std::make_unique<PyramidKnotListFactory>();
         f->heigth = 4;
         f->distance = 1;
         f->colorize = f->combineColors = f->fullColors = f->OnlyOneSolution = true;
         f->maxColors = 6;
         return f;
       }, true, 6, true},
      {"octahedron 3", [] {
         auto f = std::make_unique<OctahedonKnotListFactory>();
         f->heigthOneSide = 3;
         f->distance = 1;
         f->colorize = f->combineColors = f->fullColors = f->OnlyOneSolution = true;
         f->maxColors = 5;
         return f;
       }, true, 5, true},
      {"cylinder 6x4", [] {
         auto f = std::make_unique<CylinderKnotListFactory>();
         f->circumference = 6;
         f->heigth = 4;
         f->radius = 2;
         f->heigthDistance = 1;
         // The number of lines to lay, not a bound for merging. Neither full colouring nor
         // uniqueness is asked for, so only the form of the lines is checked for this entry.
         f->colors = 4;
         f->preferLongerConnection = true;
         return f;
       }, false, 0, false},
  };
}

// Nine setups times 25 seeds. One factory serves all the seeds of its setup, so a call that left
// state behind to spoil the next one would show up here too.
TEST(Factories, EveryReturnedPuzzleKeepsTheFactorysPromises) {
  for (const auto& c : Cases()) {
    auto factory = c.make();
    for (uint64_t seed = 1; seed <= 25; ++seed) {
      // Seeded right before the call, so the seed in a failure message is enough to rebuild the
      // same puzzle.
      Random::Seed(seed);
      LogCapture quiet;
      const auto list = factory->CreateKnotList();
      ASSERT_NE(list, nullptr);
      const std::string what = std::string(c.name) + " seed " + std::to_string(seed);
      // Colours 1..MaxColor without gaps, each one line from start to finish.
      ASSERT_EQ(LineFault(*list, c.full), "") << what;
      // A bare lattice has MaxColor 0, so this makes sure that colouring really took place, also
      // where uncoloured knots are allowed.
      EXPECT_GE(list->MaxColor(), 1) << what;
      if (c.maxColors > 0) EXPECT_LE(list->MaxColor(), c.maxColors) << what;
      if (c.unique) {
        // The step-by-step search itself agrees: exactly one solution.
        Solver solver(Solver::KnotListToMinimalBoard(*list), true);
        // Asking for two is enough: a second solution would disprove uniqueness, while a search
        // that ends with one has proved it.
        EXPECT_EQ(solver.FindNSolutions(2).size(), 1u) << what;
      }
    }
  }
}

// The larger level presets of every generating shape: what the uniqueness
// check lets through has one solution by the step-by-step search too, where
// that search finishes within its step budget (it needs minutes on the
// largest), and by the fast count.
TEST(Factories, LargerPresetsAreUniqueByBothSearches) {
  // Settings shared by the cube, cuboid and torus. The parameter is generic because these are
  // separate factory types that merely have the same field names. The makers capture this lambda
  // by reference, so it has to stay alive for as long as they are called.
  auto box = [](auto& f, int minimum, int maximum) {
    f.timeoutNumber = 1000;
    f.minimumLength = 3;
    f.colorize = f.combineColors = f.OnlyOneSolution = true;
    f.minimumColors = minimum;
    f.maximumColors = maximum;
  };
  const std::pair<const char*, std::function<std::unique_ptr<AbstractKnotListFactory>()>> presets[] = {
      {"plane 9x9", [] {
         auto f = std::make_unique<PlaneKnotListFactory>();
         f->width = f->heigth = 9;
         f->distance = 1;
         f->timeOut = 2025;
         f->minimumLength = 3;
         f->colorize = f->minimizeColor = f->fullColor = f->OnlyOneSolution = true;
         f->minimumColors = 8;
         return f;
       }},
      {"cube 4", [&] {
         auto f = std::make_unique<CubeKnotListFactory>();
         f->size = 4;
         f->distance = 1;
         box(*f, 5, 7);
         return f;
       }},
      {"cuboid 3x4x5", [&] {
         auto f = std::make_unique<CuboidFactory>();
         f->width = 3, f->heigth = 4, f->length = 5;
         f->distance = 1;
         box(*f, 7, 10);
         return f;
       }},
      {"torus 4x8", [&] {
         auto f = std::make_unique<TorusKnotListFactory>();
         f->knotsPerSmallCircle = 4, f->knotsPerBigCircle = 8;
         // The angle offset is left at its default here, unlike in the smaller torus case above.
         f->radiusBigCircle = 3, f->radiusSmallCircle = 1;
         box(*f, 4, 6);
         return f;
       }},
      {"ball 3", [] {
         auto f = std::make_unique<SphereKnotListFactory>();
         f->gridSize = 3;
         f->radius = 2;
         f->timeoutNumber = 1000;
         f->minimumLength = 3;
         f->colorize = f->minimizeColor = f->OnlyOneSolution = true;
         f->maxColors = 10;
         return f;
       }},
      {"prism 6x5", [] {
         auto f = std::make_unique<PrismaKnotListFactory>();
         f->circumference = 6, f->heigth = 5;
         f->distance = 1;
         f->colorize = f->minimizeColor = f->fullColor = f->OnlyOneSolution = true;
         f->minimumColors = 4;
         return f;
       }},
      {"pyramid 5", [] {
         auto f = std::make_unique<PyramidKnotListFactory>();
         f->heigth = 5;
         f->distance = 1;
         f->colorize = f->combineColors = f->fullColors = f->OnlyOneSolution = true;
         f->maxColors = 8;
         return f;
       }},
      {"octahedron 4", [] {
         auto f = std::make_unique<OctahedonKnotListFactory>();
         f->heigthOneSide = 4;
         f->distance = 1;
         f->colorize = f->combineColors = f->fullColors = f->OnlyOneSolution = true;
         f->maxColors = 8;
         return f;
       }},
  };
  // Eight presets with only three seeds each, since larger puzzles take far longer to generate and
  // to search.
  for (const auto& [name, make] : presets) {
    auto factory = make();
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      Random::Seed(seed);
      LogCapture quiet;
      const auto list = factory->CreateKnotList();
      const std::string what = std::string(name) + " seed " + std::to_string(seed);
      // Both searches below get this same board, so a disagreement between them comes from the
      // searches and not from the conversion.
      const MinimalBoard board = Solver::KnotListToMinimalBoard(*list);
      // Counting up to 3 rather than 2 lets a failure show whether there were exactly two
      // solutions or more.
      EXPECT_EQ(SolutionCounter(board, true, list.get()).CountUpTo(3), 1) << what;
      Solver solver(board, true);
      // Has to be set before the search starts, as it bounds the steps of FindNSolutions.
      solver.maxSteps = 20'000'000;
      const auto solutions = solver.FindNSolutions(2);
      // A search that ran out of steps has proved nothing about a second solution, so its result
      // is ignored and the fast count above stands alone.
      if (!solver.gaveUp) EXPECT_EQ(solutions.size(), 1u) << what;
    }
  }
}

TEST(Factories, AreComponentsWhoseFieldsTravelWithCopies) {
  PlaneKnotListFactory plane;
  plane.width = 4;
  plane.minimumColors = 3;
  plane.OnlyOneSolution = true;
  // The clone comes back as a base pointer, so the cast below also proves that it kept its
  // concrete type. The copy keeps ownership; p only borrows.
  const auto copy = plane.Clone();
  auto* p = dynamic_cast<PlaneKnotListFactory*>(copy.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 4);
  EXPECT_EQ(p->minimumColors, 3);
  EXPECT_TRUE(p->OnlyOneSolution);
  // Never assigned in this test, so this pins the default bound on attempts.
  EXPECT_EQ(p->maximumAttempts, 1000);
  IKnotListFactory* source = p;  // the play scene asks through the interface
  Random::Seed(1);
  // The clone had only its width and colour settings; the missing dimensions are filled in on the
  // copy, leaving the original untouched.
  p->heigth = 3;
  p->distance = 1;
  p->OnlyOneSolution = false;  // a bare lattice has no colour to check
  LogCapture quiet;
  // Width 4 came along with the clone and heigth 3 was set on it: 4 x 3 = 12 knots.
  EXPECT_EQ(source->CreateKnotList()->knots.size(), 12u);
}

TEST(Factories, LogLinesPerFactory) {
  // Bare lattices (no colouring): the lines are fixed.
  struct LogCase {
    const char* name;
    std::function<std::unique_ptr<AbstractKnotListFactory>()> make;
    // The info lines in exact order, repeats included; the vectors are compared as a whole.
    std::vector<std::string> infos;
    std::vector<std::string> errors;
  };
  const LogCase cases[] = {
      {"plane", [] {
         auto f = std::make_unique<PlaneKnotListFactory>();
         f->width = 3, f->heigth = 2, f->distance = 1;
         return f;
       }, {"New amount of colors 0"}, {}},
      {"cube, no colouring", [] {
         // Size 2 gives 2 x 2 x 2 = 8 knots, which is the first line expected.
         auto f = std::make_unique<CubeKnotListFactory>();
         f->size = 2, f->distance = 1;
         return f;
       }, {"8", "New amount of colors 0"}, {}},
      {"sphere, no colouring", [] {
         auto f = std::make_unique<SphereKnotListFactory>();
         // The missing full colouring is logged as an error, yet the call still returns normally
         // and goes on to write its final line.
         f->gridSize = 2, f->radius = 1;
         return f;
       }, {"26 knots", "0 Colors", "26", "26", "New amount of colors 0"}, {"not with full color"}},
      {"prism by side length", [] {
         auto f = std::make_unique<PrismaKnotListFactory>();
         // The first line is the radius derived from the side length: 0.5 / sin(pi / 4) =
         // 0.70710677. The second is the knot count, 4 around times 2 high = 8.
         f->circumference = 4, f->heigth = 2, f->distance = 1;
         return f;
       }, {"0.70710677", "8", "New amount of colors 0"}, {}},
      {"pyramid, no colouring", [] {
         auto f = std::make_unique<PyramidKnotListFactory>();
         // Unlike the other four cases, the pyramid writes no closing line with the new amount of
         // colours.
         f->heigth = 3, f->distance = 1;
         return f;
       }, {"13", "13", "13", "13"}, {"not with full color"}},
  };
  for (const auto& c : cases) {
    // The capture has to exist before the factory runs, and a new one per case keeps the lines of
    // earlier cases out.
    LogCapture log;
    auto factory = c.make();
    factory->CreateKnotList();
    std::vector<std::string> infos;
    // Infos and errors are compared separately, so how the two interleave is not checked.
    for (const auto& l : log.Lines())
      if (l.level == LogLevel::Info) infos.push_back(l.text);
    EXPECT_EQ(infos, c.infos) << c.name;
    EXPECT_EQ(log.Errors(), c.errors) << c.name;
  }
}

TEST(Factories, ColouringLogLinesAndOneFinalLinePerReturnedPuzzle) {
  Random::Seed(3);
  CubeKnotListFactory cube;
  cube.size = 3;
  cube.distance = 1;
  cube.timeoutNumber = 300;
  cube.minimumLength = 3;
  cube.colorize = cube.combineColors = cube.OnlyOneSolution = true;
  cube.minimumColors = 4;
  cube.maximumColors = 5;
  LogCapture log;
  const auto list = cube.CreateKnotList();
  const auto texts = log.Texts();
  // Per attempt: "<colours> colors", uncoloured, knots, [error], knots.
  size_t attempts = 0;
  // The suffix " colors" has 7 characters. The size test keeps the subtraction from wrapping below
  // zero and asks for at least one character in front. The closing "New amount of colors <n>" ends
  // in a number, so it is not mistaken for an attempt.
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i].size() > 7 && texts[i].compare(texts[i].size() - 7, 7, " colors") == 0) {
      ++attempts;
      // Fatal on failure, because the next line indexes that far. The knot count comes two lines
      // after the colour line, with the uncoloured count between them; a cube of size 3 has 26
      // knots.
      ASSERT_LT(i + 2, texts.size());
      EXPECT_EQ(texts[i + 2], "26");
    }
  // The attempts seen in the log must agree with the counter kept by the retry loop.
  EXPECT_EQ(attempts, static_cast<size_t>(detail::LastAttemptCount()));
  // Exactly once, however many attempts were rejected before: the line belongs to the returned
  // puzzle, not to an attempt. The check after it makes sure that it also comes last.
  EXPECT_EQ(log.Count("New amount of colors " + std::to_string(list->MaxColor())), 1u);
  EXPECT_EQ(texts.back(), "New amount of colors " + std::to_string(list->MaxColor()));
}

TEST(Factories, ImpossibleSettingsGiveUpWithANamedError) {
  CubeKnotListFactory cube;
  cube.size = 3;
  cube.distance = 1;
  cube.timeoutNumber = 200;
  cube.minimumLength = 3;
  cube.colorize = true;
  cube.maximumColors = 1;  // merging is off: never reached
  // A small bound keeps the test short and gives the "5 times" expected in the message.
  cube.maximumAttempts = 5;
  LogCapture log;
  Random::Seed(2);
  // Caught by hand rather than with EXPECT_THROW because the message itself is examined.
  try {
    cube.CreateKnotList();
    // FAIL leaves the test function at once, so the checks after the catch run only when the error
    // was thrown.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    const std::string m = e.what();
    // The message has to name the shape with its size, and then the check that failed with the
    // number of attempts.
    EXPECT_NE(m.find("cube 3"), std::string::npos) << m;
    EXPECT_NE(m.find("maximumColors failed 5 times"), std::string::npos) << m;
    // The same text is logged as the last error, so the log and the exception tell one story.
    EXPECT_EQ(log.Errors().back(), m);
  }
  EXPECT_EQ(detail::LastAttemptCount(), 5);
  // With a maximum of 1 an accepted puzzle could only have logged this line; its absence shows
  // that none was announced.
  EXPECT_EQ(log.Count("New amount of colors 1"), 0u);
}

TEST(Factories, FailuresOfTheirPartsPropagate) {
  // Asking for uniqueness of an uncoloured puzzle: the solver has no colour.
  PlaneKnotListFactory plane;
  plane.width = plane.heigth = 3;
  plane.distance = 1;
  // Colorize stays off, so the lattice holds no line when the uniqueness check runs.
  plane.OnlyOneSolution = true;
  LogCapture quiet;
  EXPECT_THROW(plane.CreateKnotList(), std::out_of_range);
  // More lines than the cylinder has free pairs.
  CylinderKnotListFactory cylinder;
  cylinder.circumference = 3;
  cylinder.heigth = 2;
  cylinder.radius = 1;
  cylinder.heigthDistance = 1;
  // Four lines need eight distinct ends, but 3 x 2 gives only six knots, enough for three lines at
  // best.
  cylinder.colors = 4;
  EXPECT_THROW(cylinder.CreateKnotList(), std::out_of_range);
}

TEST(Factories, TorusOffsetIsGivenInDegrees) {
  TorusKnotListFactory torus;
  torus.knotsPerSmallCircle = 4;
  torus.knotsPerBigCircle = 6;
  torus.radiusBigCircle = 3;
  torus.radiusSmallCircle = 1;
  torus.smallCircleAngleOffset = 90;
  LogCapture quiet;
  const auto list = torus.CreateKnotList();
  // Compared exactly, so the factory has to convert with the same float constant: 90 * 0.017453292
  // is about 1.5708 radians. CreateTorus takes the big radius before the small one, but the knots
  // of the small circle before those of the big one.
  EXPECT_EQ(list->knots, KnotLIst::CreateTorus(3, 1, 4, 6, 90 * 0.017453292f).knots);
}

TEST(Factories, PrismSideLengthGivesTheRegularPolygonsRadius) {
  PrismaKnotListFactory prism;
  prism.circumference = 4;
  prism.heigth = 1;
  prism.distance = 1;
  LogCapture quiet;
  const auto list = prism.CreateKnotList();
  // A side of length 1 spans an angle of 2 * pi / n, so the radius is 0.5 / sin(pi / n), about
  // 0.7071 for n = 4. The arithmetic stays in float because the knots are compared exactly.
  EXPECT_EQ(list->knots, KnotLIst::CreatePrisma(1, 4, 0.5f / std::sin(3.1415927f / 4.0f)).knots);
}

// The merge forms on a row of two-knot lines, where every neighbouring pair
// of lines can be joined.
KnotLIst Row(int lines) {
  std::vector<std::pair<int, int>> edges;
  for (int i = 0; i + 1 < 2 * lines; ++i) edges.push_back({i, i + 1});
  KnotLIst l = testing::FromEdges(2 * lines, edges);
  for (int c = 0; c < lines; ++c) testing::SetLine(l, c + 1, {2 * c, 2 * c + 1});
  return l;
}

TEST(Factories, MergeForms) {
  struct MergeCase {
    const char* name;
    std::function<void(KnotLIst&)> merge;
    // Colours left after starting from four.
    int colours;
  };
  // With a target of 10 the two forms differ: merging first goes from 4 to 3 before it looks at
  // the target, testing first stops at 4. With a target of 2 both go 4, 3, 2.
  const MergeCase cases[] = {
      {"merging first, target above: one merge anyway", [](KnotLIst& l) { detail::MergeToTargetMergingFirst(l, 10); }, 3},
      {"merging first down to 2", [](KnotLIst& l) { detail::MergeToTargetMergingFirst(l, 2); }, 2},
      {"testing first, target above: no merge", [](KnotLIst& l) { detail::MergeToTargetTestingFirst(l, 10); }, 4},
      {"testing first down to 2", [](KnotLIst& l) { detail::MergeToTargetTestingFirst(l, 2); }, 2},
      {"as far as possible", [](KnotLIst& l) { detail::MergeAsFarAsPossible(l); }, 1},
  };
  for (const auto& c : cases) {
    // The seed fixes which pair is picked. The final count does not depend on it, since joining
    // two neighbours leaves a shorter row whose lines still touch once.
    Random::Seed(5);
    KnotLIst l = Row(4);
    c.merge(l);
    EXPECT_EQ(l.MaxColor(), c.colours) << c.name;
    // Passing true demands that every knot is still on a line, so a merge may not drop any.
    EXPECT_EQ(LineFault(l, true), "") << c.name;
  }
}

}  // namespace
}  // namespace knotwork
