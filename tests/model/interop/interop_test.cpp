// Object streams against the runtime that defines the format: streams its
// BinaryFormatter writes for C# classes with our records' layouts must read
// into the right values here, and streams we write must read back there into
// the same values, floats bit for bit. Interop.cs is the other side; CTest
// compiles it before these tests run.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include <unistd.h>

#include "model/file_store.h"
#include "model/hints_data.h"
#include "model/knot_list_stream.h"
#include "model/knots_colorized_data.h"
#include "model/level_unlocked_data.h"
#include "model/xp_system_data.h"

namespace knotwork {
namespace {

namespace fs = std::filesystem;

// `status` is what pclose returns, a wait status and not a plain exit code, so the tests only
// compare it with 0, which means a normal exit with code 0.
struct MonoRun {
  int status;
  std::string out;
};

// Runs Interop.exe under mono and collects what it prints. stderr is folded into the same text, so
// an exception's trace shows up in the failure message, and a stray warning would break the tests
// that compare the output exactly.
MonoRun Mono(const std::string& args) {
  const std::string cmd = "mono " + std::string(KNOTWORK_INTEROP_EXE) + " " + args + " 2>&1";
  // Starting at -1 makes a failed popen look like a failed run and not like a clean exit with no
  // output.
  MonoRun r{-1, {}};
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // Reading to the end has to come first: pclose waits for the child, and a child with a full pipe
  // would never finish.
  r.status = pclose(p);
  return r;
}

// Builds a float from its bit pattern, for values no literal can spell, such as 0x7fc00001, a NaN
// with a payload bit set.
float Bits(uint32_t u) { return std::bit_cast<float>(u); }

// Gives each test its own temporary folder, through which the two sides exchange files. The
// process id and the test name are both in the folder's name, so tests that CTest runs in parallel
// processes don't delete each other's files.
class Interop : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so a missing program gives this one message
    // and not a string of failed reads.
    ASSERT_TRUE(fs::exists(KNOTWORK_INTEROP_EXE)) << "Interop.exe is built by the CTest test model_interop_compile";
    dir_ = fs::temp_directory_path() / ("knotwork_interop_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a killed run could still be here with old
    // streams in it.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<uint8_t> Bytes(const std::string& name) { return file_store::ReadAll(dir_ / name); }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  // What the runtime reads from a stream we wrote.
  std::string MonoReads(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The status check below is an EXPECT because ASSERT can't be used in a function that returns
    // a value. After a failed run the caller still compares the output, so both failures are
    // reported.
    file_store::WriteAtomically(dir_ / name, bytes);
    MonoRun r = Mono("read " + Path(name));
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
  }

  fs::path dir_;
};

// Compares floats as integers: with == a NaN would differ from itself, and -0.0 would pass for
// 0.0. The size check returns early, so the loop never indexes past `want`.
void ExpectBits(const std::vector<Vector3>& got, const std::vector<std::array<uint32_t, 3>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(std::bit_cast<uint32_t>(got[i][c]), want[i][c]) << i << "," << c;
}

// A single run of the program writes the whole set of .bin files, and each block below reads one
// or two of them.
TEST_F(Interop, StreamsWrittenByTheRuntimeReadIntoTheRightValues) {
  MonoRun w = Mono("write " + dir_.string());
  ASSERT_EQ(w.status, 0) << w.out;

  auto list = Deserialize<KnotLIst>(Bytes("knotlist.bin"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->colors, (std::vector<int>{1, 1, 2, 2}));
  // The patterns include negative zero (80000000), the largest finite float (7f7fffff), the
  // smallest subnormal (00000001), a NaN with a payload (7fc00001) and minus infinity (ff800000).
  ExpectBits(list->knots, {{0x00000000u, 0x80000000u, std::bit_cast<uint32_t>(1e-07f)},
                           {std::bit_cast<uint32_t>(0.1f), std::bit_cast<uint32_t>(-2.5f), 0x7f7fffffu},
                           {0x00000001u, 0x7fc00001u, 0xff800000u},
                           {0x3f800000u, 0x40000000u, 0x40400000u}});
  // Rows 1 and 2 both come out empty, although row 1 is null in the stream, so a KnotLIst can't
  // tell the two apart.
  EXPECT_EQ(list->connections, (std::vector<std::vector<int>>{{1}, {}, {}, {2, 0, 3}}));
  EXPECT_EQ(list->direction, (std::vector<int>{0, -1, -1, 2}));
  // The graph keeps the difference between a null row and an empty one.
  ObjectGraph g = ReadObjectStream(Bytes("knotlist.bin"));
  // Values follow the order of the class's members: 0 colors, 1 knots, 2 connections, 3 direction.
  const StreamNode* rows = g.root->values[2].node;
  EXPECT_TRUE(rows->values[1].IsNull());
  ASSERT_FALSE(rows->values[2].IsNull());
  EXPECT_TRUE(rows->values[2].node->primitives.empty());

  auto empty = Deserialize<KnotLIst>(Bytes("knotlist_empty.bin"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->colors.empty() && empty->knots.empty() && empty->connections.empty() && empty->direction.empty());
  // `direction` was null in this stream, yet it reads above as an empty vector and not as a failed
  // read.
  EXPECT_TRUE(ReadObjectStream(Bytes("knotlist_empty.bin")).root->values[3].IsNull());

  auto sparse = Deserialize<KnotLIst>(Bytes("knotlist_sparse.bin"));
  ASSERT_TRUE(sparse);
  ASSERT_EQ(sparse->connections.size(), 300u);
  EXPECT_EQ(sparse->connections[0], std::vector<int>{7});
  EXPECT_EQ(sparse->connections[299], std::vector<int>{8});
  // The 298 rows between the two filled ones must keep their places: a run of nulls counted one
  // short would move the {8} away from index 299.
  for (std::size_t i = 1; i < 299; ++i) EXPECT_TRUE(sparse->connections[i].empty());

  // An empty result is unequal to any record, so these comparisons also prove that the read
  // succeeded.
  EXPECT_EQ(Deserialize<HintsData>(Bytes("hints.bin")), HintsData{-4});
  EXPECT_EQ(Deserialize<XPSystemData>(Bytes("xp.bin")), (XPSystemData{11, 2345, 2147483647}));

  auto won = Deserialize<LevelUnlockedData>(Bytes("unlocked.bin"));
  ASSERT_TRUE(won);
  // The bytes c3 bc are one letter in UTF-8. The repeated name and the empty one must both
  // survive, in order.
  EXPECT_EQ(won->unlocked, (std::vector<std::string>{"Cube_1", "W\xc3\xbcrfel_2", "Cube_1", "", "Torus_1"}));
  ObjectGraph wonGraph = ReadObjectStream(Bytes("unlocked.bin"));
  // `_items` is the backing array of the runtime's list and may be longer than the list, so the
  // reader must stop at the list's size, 5 here.
  const StreamNode* items = wonGraph.root->values[0].node->Member("_items")->node;
  EXPECT_GT(items->values.size(), 5u);                   // capacity beyond the size
  EXPECT_EQ(items->values[0].node, items->values[2].node);  // one string object, referenced twice

  EXPECT_EQ(Deserialize<KnotsColorizedData>(Bytes("colorized.bin")),
            (KnotsColorizedData{{"Cube_1", "Ball_3"}, {31, -1}, {28, 40}}));
  EXPECT_EQ(Deserialize<KnotsColorizedData>(Bytes("colorized_fresh.bin")), KnotsColorizedData{});

  // Each record is recognised by its layout alone: no other reader takes it.
  EXPECT_FALSE(Deserialize<HintsData>(Bytes("knotlist.bin")));
  EXPECT_FALSE(Deserialize<KnotLIst>(Bytes("xp.bin")));
  EXPECT_FALSE(Deserialize<LevelUnlockedData>(Bytes("colorized.bin")));
}

TEST_F(Interop, StreamsWeWriteReadBackInTheRuntime) {
  KnotLIst l;
  l.colors = {1, 2, 2};
  // 16777217 needs 25 bits and a float holds 24, so the literal is already 16777216 here, which
  // prints as 4b800000.
  l.knots = {{-0.0f, 1e-07f, 0.1f},
             {Bits(0x00000001u), Bits(0x7fc00001u), -std::numeric_limits<float>::infinity()},
             {1e30f, -3.25f, 16777217.0f}};
  // Row 2 lists its own knot and names knot 1 twice. The writer passes rows on as they are and
  // doesn't check that they form a sensible graph.
  l.connections = {{1, 2}, {}, {0, 1, 2, 1}};
  l.direction = {-1, 1, -1};
  EXPECT_EQ(MonoReads("list.bytes", Serialize(l)),
            "KnotLIst\n"
            "colors [1 2 2]\n"
            "knots [80000000,33d6bf95,3dcccccd 00000001,7fc00001,ff800000 7149f2ca,c0500000,4b800000]\n"
            "connections [[1 2] [] [0 1 2 1]]\n"
            "direction [-1 1 -1]\n");

  EXPECT_EQ(MonoReads("empty.bytes", Serialize(KnotLIst{})),
            "KnotLIst\ncolors []\nknots []\nconnections []\ndirection []\n");

  // Nulls written at the graph level stay nulls there; a long run of null
  // rows is one null-run record.
  ObjectGraph g = KnotListToObjectGraph(l);
  // The graph hands out its nodes as const, so the cast is what lets the test plant nulls that a
  // KnotLIst can't express.
  auto* root = const_cast<StreamNode*>(g.root);
  root->values[0] = Value::Null();
  // Only slot 599 is filled, so slots 0 to 598 stay null, 599 in a row, which is more than a
  // one-byte count can hold.
  auto* rows = g.AddArray(TypeInfo::PrimitiveArray(PrimitiveType::Int32), ArrayShape::Jagged, 600);
  rows->values[599] = Value::Of(g.AddInt32Array({4}));
  root->values[2] = Value::Of(rows);
  std::string nullRows;
  for (int i = 0; i < 599; ++i) nullRows += "null ";
  EXPECT_EQ(MonoReads("nulls.bytes", WriteObjectStream(g)),
            "KnotLIst\ncolors null\n"
            "knots [80000000,33d6bf95,3dcccccd 00000001,7fc00001,ff800000 7149f2ca,c0500000,4b800000]\n"
            "connections [" + nullRows + "[4]]\ndirection [-1 1 -1]\n");

  EXPECT_EQ(MonoReads("hints.save", Serialize(HintsData{-2})), "HintsData -2\n");
  EXPECT_EQ(MonoReads("xp.save", Serialize(XPSystemData{3, 9999, 2147483647})), "XPSystem 3 9999 2147483647\n");
  // The runtime side prints the non-ASCII letter as an escape, so the expected text holds a
  // literal backslash and u00fc.
  EXPECT_EQ(MonoReads("level.save", Serialize(LevelUnlockedData{{"Cube_1", "W\xc3\xbcrfel_2", "Cube_1"}})),
            "LevelUnlockedData [\"Cube_1\" \"W\\u00fcrfel_2\" \"Cube_1\"]\n");
  EXPECT_EQ(MonoReads("colorized.save", Serialize(KnotsColorizedData{{"A_1", "B_2"}, {5, 6}, {4, -1}})),
            "KnotsColorizedData [\"A_1\" \"B_2\"] [5 6] [4 -1]\n");
  // The fresh record's shared empty array reads back as two separate lists.
  EXPECT_EQ(MonoReads("fresh.save", Serialize(KnotsColorizedData{})), "KnotsColorizedData [] [] []\n");
}

}  // namespace
}  // namespace knotwork
