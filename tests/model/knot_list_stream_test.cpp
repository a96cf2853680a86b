/*
 * Checks that a knot list comes back unchanged from its byte stream, first in memory and then
 * through level files. The in-memory tests often stop at the object graph between list and bytes,
 * to inspect its nodes or to plant nulls. The file tests work in a temporary folder of their own
 * and use both KnotListSaveSystem, which completes the .bytes suffix, and the plain ReadLevelFile
 * and WriteLevelFile. The two ways of reading treat a sound stream of another record differently:
 * one returns an empty result, the other throws.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

#include "model/file_store.h"
#include "model/hints_data.h"
#include "model/knot_list_save_system.h"
#include "model/knot_list_stream.h"

namespace knotwork {
namespace {

KnotLIst Sample() {
  KnotLIst l;
  l.knots = {{0, 0, 0}, {-0.0f, 1e-07f, 0.1f}, {std::numeric_limits<float>::denorm_min(), -1e30f, 3.5f}};
  l.connections = {{1}, {0, 2}, {1}};
  l.colors = {1, 1, 1};
  l.direction = {0, 1, -1};
  return l;
}

// Compares bit patterns, since == would call -0.0 and 0.0 equal and would fail on the NaN that the
// round trip test adds.
void ExpectSameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(std::bit_cast<uint32_t>(a[i][c]), std::bit_cast<uint32_t>(b[i][c])) << "knot " << i << " axis " << c;
}

void ExpectSameArrays(const KnotLIst& a, const KnotLIst& b) {
  EXPECT_EQ(a.colors, b.colors);
  EXPECT_EQ(a.connections, b.connections);
  EXPECT_EQ(a.direction, b.direction);
  ExpectSameBits(a.knots, b.knots);
}

TEST(KnotListStream, RoundTripKeepsEveryArrayAndEveryFloatBit) {
  KnotLIst l = Sample();
  // This NaN carries a payload, which must come back too. The added knot has no neighbours and is
  // alone in its colour: the stream stores such a list without judging it as a puzzle.
  l.knots.push_back({std::bit_cast<float>(0x7fc12345u), std::numeric_limits<float>::infinity(), -2.0f});
  l.colors.push_back(2);
  l.connections.push_back({});
  l.direction.push_back(-1);
  auto back = Deserialize<KnotLIst>(Serialize(l));
  ASSERT_TRUE(back);
  ExpectSameArrays(l, *back);
}

// Looks at the graph first, because null members would also read back as empty vectors and the
// final check alone couldn't tell.
TEST(KnotListStream, EmptyListIsWrittenWithEmptyArrays) {
  ObjectGraph g = ReadObjectStream(Serialize(KnotLIst{}));
  for (const Value& v : g.root->values) {
    ASSERT_EQ(v.kind, Value::Kind::Node);
    // Int arrays keep their items in `primitives` and other arrays in `values`, so both must be
    // empty whatever the member's kind.
    EXPECT_TRUE(v.node->values.empty() && v.node->primitives.empty());
  }
  auto back = KnotListFromObjectGraph(g);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->knots.empty() && back->colors.empty() && back->connections.empty() && back->direction.empty());
}

TEST(KnotListStream, VectorsAreInlineAndShareOneClassDescription) {
  ObjectGraph g = ReadObjectStream(Serialize(Sample()));
  const StreamNode* knots = g.root->values[1].node;
  ASSERT_EQ(knots->values.size(), 3u);
  // Compared by address below, so the vectors must share one description object and not merely
  // have equal ones.
  const ClassInfo* first = knots->values[0].node->cls;
  for (const Value& v : knots->values) {
    EXPECT_TRUE(v.node->inlined);
    EXPECT_LT(v.node->id, 0);
    EXPECT_EQ(v.node->cls, first);  // later vectors point back at the first description
  }
  EXPECT_EQ(first->memberNames, (std::vector<std::string>{"x", "y", "z"}));
  // An array that stands on its own has a positive id, unlike the vectors written inside the knots
  // array.
  EXPECT_GT(g.root->values[0].node->id, 0);
}

// Plants nulls in the graph, since a KnotLIst has no way to hold them. The list that comes back
// has three colours but no directions, so code that takes a loaded list can't assume equal
// lengths.
TEST(KnotListStream, NullMembersAndRowsReadAsEmpty) {
  ObjectGraph g = KnotListToObjectGraph(Sample());
  auto* root = const_cast<StreamNode*>(g.root);
  auto* rows = const_cast<StreamNode*>(root->values[2].node);
  rows->values[1] = Value::Null();
  root->values[3] = Value::Null();
  auto back = Deserialize<KnotLIst>(WriteObjectStream(g));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->connections, (std::vector<std::vector<int>>{{1}, {}, {1}}));
  EXPECT_TRUE(back->direction.empty());
  EXPECT_EQ(back->colors, Sample().colors);
}

// Each test starts with a new folder that holds only an empty `levels`, and paths are given
// relative to it.
class LevelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("knotwork_levels_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A file left by an earlier run would upset the test that counts the files in `levels`.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "levels");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }
  std::filesystem::path dir_;
};

// The suffix is added unless the path already ends in exactly .bytes: case counts, and a .bytes in
// the middle doesn't.
TEST_F(LevelFiles, SuffixRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"levels/first", "levels/first.bytes"},
      {"levels/first.bytes", "levels/first.bytes"},
      {"levels/first.BYTES", "levels/first.BYTES.bytes"},
      {"levels/first.bytes.old", "levels/first.bytes.old.bytes"},
      {"", ".bytes"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(KnotListSaveSystem::WithSuffix(in), out);

  KnotListSaveSystem::SaveKnotList(Path("levels/first"), Sample());
  EXPECT_TRUE(std::filesystem::exists(Path("levels/first.bytes")));
  // Both spellings must lead to the one file saved above.
  for (const char* p : {"levels/first", "levels/first.bytes"}) {
    auto l = KnotListSaveSystem::LoadKnotList(Path(p));
    ASSERT_TRUE(l) << p;
    ExpectSameArrays(*l, Sample());
  }
}

TEST_F(LevelFiles, MissingFileNamesThePathWithTheSuffix) {
  const std::string missing = Path("a/b");
  try {
    KnotListSaveSystem::LoadKnotList(missing);
    // Without this the test would pass if loading a missing file simply returned.
    FAIL() << "no error";
  } catch (const FileNotFoundException& e) {
    // The path follows the words directly, with no space or colon, and it is the completed path,
    // not the one passed in.
    EXPECT_EQ(std::string(e.what()), "File not found" + missing + ".bytes");
    EXPECT_EQ(e.FileName(), missing + ".bytes");
  }
  EXPECT_THROW(ReadLevelFile(missing), FileNotFoundException);
}

TEST_F(LevelFiles, SavingReplacesTheWholeFileAndLeavesNoTemporaries) {
  {
    std::ofstream big(Path("levels/x.bytes"), std::ios::binary);
    // Much longer than the new stream, so writing over it without cutting it off would leave a
    // tail of z's, which the size check would catch.
    big << std::string(100000, 'z');
  }
  KnotLIst small;
  small.colors = {3};
  small.knots = {{1, 2, 3}};
  small.connections = {{}};
  small.direction = {-1};
  KnotListSaveSystem::SaveKnotList(Path("levels/x"), small);
  EXPECT_EQ(std::filesystem::file_size(Path("levels/x.bytes")), Serialize(small).size());
  ExpectSameArrays(*KnotListSaveSystem::LoadKnotList(Path("levels/x")), small);
  // A single entry means that the temporary file of the write is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "levels"), {}), 1);
}

// Saving doesn't create folders; the error reaches the caller from both ways of writing.
TEST_F(LevelFiles, SavingIntoAMissingFolderFails) {
  EXPECT_THROW(KnotListSaveSystem::SaveKnotList(Path("nowhere/x"), Sample()), std::system_error);
  EXPECT_THROW(WriteLevelFile(Sample(), Path("nowhere/x.bytes")), std::system_error);
}

TEST_F(LevelFiles, DamagedBytesThrowAndOtherRecordsAreNull) {
  std::vector<uint8_t> bytes = Serialize(Sample());
  // Half a stream can't be complete, so reading it must throw and not return the part that was
  // read.
  bytes.resize(bytes.size() / 2);
  EXPECT_THROW(KnotListSaveSystem::LoadKnotList(bytes), SerializationException);
  EXPECT_FALSE(KnotListSaveSystem::LoadKnotList(Serialize(HintsData{4})));

  file_store::WriteAtomically(Path("levels/hints.bytes"), Serialize(HintsData{4}));
  EXPECT_FALSE(KnotListSaveSystem::LoadKnotList(Path("levels/hints")));
  // ReadLevelFile returns a list and not an optional result, so another kind of record has to be
  // an exception here.
  EXPECT_THROW(ReadLevelFile(Path("levels/hints.bytes")), SerializationException);

  WriteLevelFile(Sample(), Path("levels/exact.bytes"));
  ExpectSameArrays(ReadLevelFile(Path("levels/exact.bytes")), Sample());
}

}  // namespace
}  // namespace knotwork
