// Sizes a builder cannot lay out: empty lattices where a zero or negative
// size simply means "no knots", named errors where the call is a mistake.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <stdexcept>
#include <string>

#include "lattice_checks.h"
#include "model/knot_list.h"

namespace knotwork {
namespace {

// The label travels with a deferred build, so a shape is built only when the loop reaches its row,
// and a failing row can be told from the others.
struct EmptyCase {
  const char* what;
  std::function<KnotLIst()> build;
};

// Counts passed to these builders may be zero or negative without an error. The cube, pyramid and
// octahedron appear here with 0 only, because for them a negative size is a mistake and belongs to
// the next test.
TEST(LatticeSizes, ZeroOrNegativeCountsGiveAnEmptyLattice) {
  const EmptyCase cases[] = {
      {"plane 0 wide", [] { return KnotLIst::CreatePlane(0, 5, 1); }},
      {"plane of negative height", [] { return KnotLIst::CreatePlane(3, -2, 1); }},
      {"plane of two negative sizes", [] { return KnotLIst::CreatePlane(-3, -2, 1); }},
      {"cuboid 0 deep", [] { return KnotLIst::CreateCuboid(2, 2, 0, 1); }},
      {"cuboid with negative sizes", [] { return KnotLIst::CreateCuboid(-2, 3, -4, 1); }},
      {"cube 0", [] { return KnotLIst::CreateCube(0, 1, false); }},
      {"cube 0 solid", [] { return KnotLIst::CreateCube(0, 1, true); }},
      {"torus without circles", [] { return KnotLIst::CreateTorus(2, 1, 4, 0, 0); }},
      {"torus without knots per circle", [] { return KnotLIst::CreateTorus(2, 1, -1, 3, 0); }},
      {"prism without rings", [] { return KnotLIst::CreatePrisma(0, 4, 1); }},
      {"prism of negative circumference", [] { return KnotLIst::CreatePrisma(3, -4, 1); }},
      {"cylinder without rings", [] { return KnotLIst::CreateCylinder(-1, 4, 1, 1); }},
      {"cylinder of zero circumference", [] { return KnotLIst::CreateCylinder(2, 0, 1, 1); }},
      {"pyramid 0", [] { return KnotLIst::CreatePyramid(0, 1); }},
      {"octahedron 0", [] { return KnotLIst::CreateOctahedron(0, 1); }},
  };
  // EXPECT rather than ASSERT keeps the loop going after a wrong row, and the label is needed
  // because the rows all fail on this same line.
  for (const auto& c : cases) EXPECT_TRUE(testing::IsFreshLattice(c.build(), 0)) << c.what;
}

// EXPECT_THROW needs its exception type at compile time, so the table stores this tag and the
// switch below turns it into a type.
enum class Kind { InvalidArgument, OutOfRange, LengthError };

struct FailureCase {
  const char* what;
  // Returns void because the lattice is thrown away: a row is judged only by the exception that
  // leaves the call.
  std::function<void()> build;
  Kind kind;
};

// The oversized rows matter because a wrapped count can look harmless: 65536 · 65536 is 2^32,
// which is 0 in 32 bits and would pass for an empty plane. The octahedron of 40000 would need 4 ·
// 39999² + 2 = 6399680006 knots, about three times INT_MAX. The ball has a lower limit of 2, so 1,
// 0 and -5 all count as out of range there and not as invalid arguments.
TEST(LatticeSizes, MistakesFailWithNamedErrors) {
  const FailureCase cases[] = {
      {"negative cube", [] { KnotLIst::CreateCube(-1, 1, false); }, Kind::InvalidArgument},
      {"negative solid cube", [] { KnotLIst::CreateCube(-3, 1, true); }, Kind::InvalidArgument},
      {"negative pyramid", [] { KnotLIst::CreatePyramid(-1, 1); }, Kind::InvalidArgument},
      {"negative octahedron", [] { KnotLIst::CreateOctahedron(-2, 1); }, Kind::InvalidArgument},
      {"ball grid 1", [] { KnotLIst::CreateNormalizedBall(1, 1); }, Kind::OutOfRange},
      {"ball grid 0", [] { KnotLIst::CreateNormalizedBall(0, 1); }, Kind::OutOfRange},
      {"ball grid -5", [] { KnotLIst::CreateNormalizedBall(-5, 1); }, Kind::OutOfRange},
      {"ball quads on grid 1", [] {
         // Eight lists are what 6 · g² + 2 gives for g = 1, one for each knot a ball of that grid
         // would have.
         std::vector<std::vector<int>> c(8);
         KnotLIst::CreateTriangles(1, KnotLIst::CreateVertices(1, 1), c);
       }, Kind::OutOfRange},
      // Knot ids are ints: counts beyond them are refused before anything is
      // allocated, rather than wrapping around.
      {"plane of 2^32 knots", [] { KnotLIst::CreatePlane(65536, 65536, 1); }, Kind::LengthError},
      {"cuboid of 2^33 knots", [] { KnotLIst::CreateCuboid(2048, 2048, 2048, 1); }, Kind::LengthError},
      {"solid cube of INT_MAX³ knots", [] { KnotLIst::CreateCube(INT_MAX, 1, true); }, Kind::LengthError},
      {"cube surface of 6·10^10 knots", [] { KnotLIst::CreateCube(100000, 1, false); }, Kind::LengthError},
      {"torus", [] { KnotLIst::CreateTorus(2, 1, INT_MAX, 2, 0); }, Kind::LengthError},
      {"prism", [] { KnotLIst::CreatePrisma(INT_MAX, INT_MAX, 1); }, Kind::LengthError},
      {"cylinder", [] { KnotLIst::CreateCylinder(3, INT_MAX, 1, 1); }, Kind::LengthError},
      {"ball", [] { KnotLIst::CreateNormalizedBall(INT_MAX, 1); }, Kind::LengthError},
      {"pyramid", [] { KnotLIst::CreatePyramid(INT_MAX, 1); }, Kind::LengthError},
      {"octahedron", [] { KnotLIst::CreateOctahedron(40000, 1); }, Kind::LengthError},
  };
  for (const auto& c : cases) {
    // The three standard types are siblings under std::logic_error, so an error of the wrong kind
    // fails its row. Catching the common base would let them stand in for one another.
    switch (c.kind) {
      case Kind::InvalidArgument: EXPECT_THROW(c.build(), std::invalid_argument) << c.what; break;
      case Kind::OutOfRange: EXPECT_THROW(c.build(), std::out_of_range) << c.what; break;
      case Kind::LengthError: EXPECT_THROW(c.build(), std::length_error) << c.what; break;
    }
  }
}

// EXPECT_THROW looks at the type alone, so the text is compared in handwritten try blocks. An
// exception of another type is not caught here and makes the test fail by itself.
TEST(LatticeSizes, ErrorMessagesNameTheBuilderAndTheValue) {
  try {
    KnotLIst::CreateNormalizedBall(1, 1);
    // FAIL returns from the test, so when nothing is thrown the cube half below does not run.
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "CreateNormalizedBall: gridSize must be at least 2 (got 1)");
  }
  try {
    // A negative value shows that the message repeats the caller's number with its sign.
    KnotLIst::CreateCube(-4, 1, false);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "CreateCube: size must not be negative (got -4)");
  }
}

}  // namespace
}  // namespace knotwork
