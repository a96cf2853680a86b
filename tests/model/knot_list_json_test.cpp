/*
 * Pins the JSON text that knot lists and object streams turn into, the way back from JSON to a
 * stream, and the report on a puzzle's faults. Dump tests write a graph to bytes, read it again
 * and print it, while pack tests parse JSON into a graph and compare bytes, values or error
 * messages. The puzzle tests, and several of the others, start from the five knots of Line3, often
 * with one spot damaged, so the ids, colours and distances in the expected texts all depend on its
 * numbers. Nothing is shared between tests and no files are touched.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <limits>

#include "knot_list_json.h"

namespace knotwork {
namespace {

// Whole values keep a ".0" so that they can't be mistaken for ints. NaN and the infinities have no
// JSON number, so they become quoted strings.
TEST(KnotListJson, FloatsAlwaysLookLikeFloats) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0.0"},       {-0.0f, "-0.0"},   {1.0f, "1.0"},
      {-2.5f, "-2.5"},     {1e-07f, "1e-07"}, {0.1f, "0.1"},
      {1e20f, "1e+20"},    {16777216.0f, "16777216.0"},
      {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
      {std::numeric_limits<float>::infinity(), "\"Infinity\""},
      {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
  };
  for (auto [value, text] : cases) EXPECT_EQ(FloatToJson(value), text);
}

// Prints each float, parses the text with strtof and compares the bits, so too few digits or a
// lost sign on zero would fail. Exponent 255 is left out because it holds only infinities and
// NaNs, which print as quoted strings that strtof can't read.
TEST(KnotListJson, FloatsReadBackBitForBit) {
  // A spread of bit patterns: every exponent, awkward mantissas, subnormals.
  for (uint32_t exp = 0; exp < 255; ++exp) {
    // With exponent 0 these mantissas give zero and subnormals. 0 and 0x7fffff are the two ends of
    // the range, where rounding to a neighbour would cross into another exponent.
    for (uint32_t mant : {0u, 1u, 0x7fffffu, 0x400000u, 0x123457u, 0x5a5a5au}) {
      for (uint32_t sign : {0u, 1u}) {
        // Sign, 8 exponent bits, 23 mantissa bits: sign 0, exponent 127 and mantissa 0x400000 give
        // 0x3fc00000, which is 1.5.
        const uint32_t bits = sign << 31 | exp << 23 | mant;
        const float f = std::bit_cast<float>(bits);
        const std::string text = FloatToJson(f);
        EXPECT_EQ(std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr)), bits) << text;
      }
    }
  }
}

// Fixes the layout to the character: the int arrays stay on one line, knots and connections get
// one line per row, and an empty array shrinks to [] whichever kind it is.
TEST(KnotListJson, KnotListLayout) {
  KnotLIst l;
  l.colors = {1, 2};
  l.knots = {{0.5f, -0.0f, 1e-07f}, {1, 2, 3}};
  l.connections = {{1}, {}};
  l.direction = {-1, -1};
  EXPECT_EQ(KnotListToJson(l),
            "{\n"
            "  \"colors\": [1, 2],\n"
            "  \"knots\": [\n"
            "    [0.5, -0.0, 1e-07],\n"
            "    [1.0, 2.0, 3.0]\n"
            "  ],\n"
            "  \"connections\": [\n"
            "    [1],\n"
            "    []\n"
            "  ],\n"
            "  \"direction\": [-1, -1]\n"
            "}\n");
  EXPECT_EQ(KnotListToJson(KnotLIst{}),
            "{\n  \"colors\": [],\n  \"knots\": [],\n  \"connections\": [],\n  \"direction\": []\n}\n");
}

}  // namespace
}  // namespace knotwork

#include "model/hints_data.h"
#include "model/knot_list_stream.h"
#include "model/level_unlocked_data.h"

namespace knotwork {
namespace {

// A direction is an index into the knot's own row of connections, not a knot id, and -1 means no
// step. Knot 1 has direction 1, and connections[1][1] is 2, so it steps to knot 2; knot 3 also has
// direction 1, which leads to knot 4.
KnotLIst Line3() {
  // 0 - 1 - 2, one colour drawn 0 -> 1 -> 2, plus knot 3 in colour 2 with 4.
  KnotLIst l;
  l.knots = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  // Each edge stands in both rows, as the puzzle check demands. The edge 0 - 3 joins the two
  // colours and no line uses it, which the fault cases need for a step onto the wrong colour.
  l.connections = {{1, 3}, {0, 2}, {1}, {0, 4}, {3}};
  l.colors = {1, 1, 1, 2, 2};
  l.direction = {0, 1, -1, 1, -1};
  return l;
}

// There are two ways to the same text: KnotListToJson straight from the list, and a dump of the
// list's stream. They must agree to the byte, also for an empty list.
TEST(GraphJson, AKnotListDumpsExactlyAsKnotListToJson) {
  KnotLIst odd = Line3();
  // NaN, negative zero and a small exponent are the values whose text the two printers could most
  // easily write differently.
  odd.knots[2] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, 1e-07f};
  for (const KnotLIst& l : {Line3(), odd, KnotLIst{}})
    EXPECT_EQ(ObjectGraphToJson(ReadObjectStream(Serialize(l))), KnotListToJson(l));
}

// Dumping a stream and packing the dump must give the first bytes again, so the JSON has to keep
// null apart from [] and hold every float exactly.
TEST(GraphJson, PackOfADumpWritesTheSameBytes) {
  // Nulls at every level survive dump and pack.
  ObjectGraph g = KnotListToObjectGraph(Line3());
  auto* root = const_cast<StreamNode*>(g.root);
  // Row 1 of connections becomes null inside an array that stays, and the next line makes a whole
  // member null.
  const_cast<StreamNode*>(root->values[2].node)->values[1] = Value::Null();
  root->values[3] = Value::Null();
  const std::vector<uint8_t> bytes = WriteObjectStream(g);
  const std::string json = ObjectGraphToJson(ReadObjectStream(bytes));
  EXPECT_NE(json.find("\"direction\": null"), std::string::npos);
  // Comparing the bytes is stricter than comparing lists, since a KnotLIst reads null and empty
  // alike and would hide a swap between them.
  EXPECT_EQ(WriteObjectStream(KnotListGraphFromJson(json)), bytes);
  // JSON made straight from a list packs to the bytes Serialize gives, so a list can go either way
  // and end as the same file.
  EXPECT_EQ(WriteObjectStream(KnotListGraphFromJson(KnotListToJson(Line3()))), Serialize(Line3()));
}

// Numbers must round to the nearest float, whether written as whole numbers or with an exponent,
// and the int limits must fit exactly.
TEST(GraphJson, PackReadsNumbersTheWayAFloatReads) {
  ObjectGraph g = KnotListGraphFromJson(
      R"({"colors": [-2147483648, 2147483647], "knots": [[1, -0.0, 0.1], [1e-45, "NaN", "-Infinity"],)"
      R"( [16777217, 3.4028235e38, 1.1e-45]], "connections": [], "direction": null})");
  auto l = KnotListFromObjectGraph(g);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->colors, (std::vector<int>{INT32_MIN, INT32_MAX}));
  // 16777217 lies halfway between two floats and goes to the even one, 16777216 (4b800000). 1e-45
  // and 1.1e-45 both round to the smallest subnormal, about 1.4e-45. "NaN" gives the plain pattern
  // 7fc00000, so a NaN's payload doesn't survive JSON.
  const uint32_t want[3][3] = {{0x3f800000u, 0x80000000u, 0x3dcccccdu},
                               {0x00000001u, 0x7fc00000u, 0xff800000u},
                               {0x4b800000u, 0x7f7fffffu, 0x00000001u}};
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(std::bit_cast<uint32_t>(l->knots[k][c]), want[k][c]) << k << c;
}

// Each message starts with the path to the bad element, such as knots[0][2], so that someone
// editing JSON by hand can find it.
TEST(GraphJson, PackNamesThePlaceOfEveryMistake) {
  // The three other members in valid form, so that the cases using it can fail only on colors.
  const std::string ok = R"("knots": [], "connections": [], "direction": [])";
  // 4294967296 is 2^32, one more than 32 bits can hold, and 1e39 is above the largest float, about
  // 3.4e38. The cut-off text has 14 characters, so its error is reported at column 15, just past
  // the end.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"colors": [1, 2.5], )" + ok + "}", "colors[1]: expected a whole number, found 2.5"},
      {R"({"colors": [1, 4294967296], )" + ok + "}", "colors[1]: 4294967296 does not fit a 32-bit int"},
      {R"({"colors": {}, )" + ok + "}", "colors: expected an array of whole numbers or null, found an object"},
      {R"({"colors": [], "knots": [[1, 2]], "connections": [], "direction": []})", "knots[0]: expected [x, y, z], found 2 numbers"},
      {R"({"colors": [], "knots": [[1, 2, true]], "connections": [], "direction": []})", "knots[0][2]: expected a number, found a boolean"},
      {R"({"colors": [], "knots": [[1, 2, "inf"]], "connections": [], "direction": []})", "knots[0][2]: expected a number or"},
      {R"({"colors": [], "knots": [[0, 0, 1e39]], "connections": [], "direction": []})", "knots[0][2]: 1e39 is beyond the range of a float"},
      {R"({"colors": [], "knots": [null], "connections": [], "direction": []})", "knots[0]: expected [x, y, z], found null"},
      {R"({"colors": [], "knots": [], "connections": [[1], [0, "2"]], "direction": []})", "connections[1][1]: expected a whole number, found a string"},
      {R"({"colors": [], "knots": [], "connections": [], "direction": [], "size": 3})", "size: not a member of a knot list"},
      {R"({"colors": [], "colors": [], "knots": [], "connections": [], "direction": []})", "colors: given twice"},
      {R"({"colors": [], "knots": [], "connections": []})", "direction: missing"},
      {R"([1, 2])", "the top level: expected an object, found an array"},
      {R"({"colors": [1,)", "parse error at line 1, column 15: syntax error"},
      {std::string(100, '[') + std::string(100, ']'), "the JSON nests deeper"},
  };
  for (const auto& [json, message] : cases) {
    try {
      KnotListGraphFromJson(json);
      // Reached only when the bad JSON was accepted. It doesn't stop the loop, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted: " << json;
    } catch (const JsonError& e) {
      // The message must stay on one line, also when it comes from the parser. The next check
      // compares only its beginning, so cases can leave out a longer tail.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
      EXPECT_TRUE(std::string(e.what()).starts_with(message)) << e.what() << "\n  wanted: " << message;
    }
  }
}

// The keys are the member names stored in the stream, and the list of names prints as a plain
// array with one string per line. Valid UTF-8 goes through unescaped.
TEST(GraphJson, SaveRecordsAndOddStrings) {
  EXPECT_EQ(ObjectGraphToJson(ReadObjectStream(Serialize(HintsData{7}))), "{\n  \"hints\": 7\n}\n");
  // A damaged name: a stray byte becomes U+FFFD, quotes and controls are escaped.
  EXPECT_EQ(ObjectGraphToJson(ReadObjectStream(Serialize(LevelUnlockedData{{"a\xff\"b\n", "W\xc3\xbcrfel"}}))),
            "{\n  \"unlocked\": [\n    \"a\\ufffd\\\"b\\n\",\n    \"W\xc3\xbcrfel\"\n  ]\n}\n");
}

// The raw 64 bits mean nothing without their type: 0xff is -1 as SByte and 255 as Byte, and 0x8000
// is -32768 as Int16. The largest Int64 would come out one too high if it were printed by way of a
// double.
TEST(GraphJson, EveryNumberKindPrintsExactly) {
  ObjectGraph g;
  ClassInfo c;
  c.name = "Numbers";
  c.library = "l";
  const std::vector<std::pair<PrimitiveType, uint64_t>> values = {
      {PrimitiveType::Int64, 0x7fffffffffffffffULL}, {PrimitiveType::Int64, 0x8000000000000000ULL},
      {PrimitiveType::UInt64, ~0ULL},                 {PrimitiveType::UInt32, 0xffffffffULL},
      {PrimitiveType::Int16, 0x8000},                 {PrimitiveType::SByte, 0xff},
      {PrimitiveType::Byte, 0xff},                    {PrimitiveType::Boolean, 1},
      {PrimitiveType::Double, std::bit_cast<uint64_t>(0.1)}};
  for (std::size_t i = 0; i < values.size(); ++i) {
    c.memberNames.push_back("m" + std::to_string(i));
    c.memberTypes.push_back(TypeInfo::Primitive(values[i].first));
  }
  // The class must have all its members by now, because the loop below stores into one slot of the
  // node for each of them.
  StreamNode* n = g.AddObject(g.AddClass(c));
  for (std::size_t i = 0; i < values.size(); ++i) n->values[i] = Value::Of(Primitive{values[i].first, values[i].second});
  g.root = n;
  EXPECT_EQ(ObjectGraphToJson(ReadObjectStream(WriteObjectStream(g))),
            "{\n  \"m0\": 9223372036854775807,\n  \"m1\": -9223372036854775808,\n  \"m2\": 18446744073709551615,\n"
            "  \"m3\": 4294967295,\n  \"m4\": -32768,\n  \"m5\": -1,\n  \"m6\": 255,\n  \"m7\": true,\n"
            "  \"m8\": 0.1\n}\n");
}

// A stream can hold a cycle, since an object may refer to itself by id, but JSON can't. Following
// the reference blindly would recurse until the stack ran out.
TEST(GraphJson, SelfReferenceIsAnErrorNotARecursion) {
  ObjectGraph g;
  ClassInfo c;
  c.name = "Loop";
  c.library = "l";
  c.memberNames = {"next"};
  c.memberTypes = {TypeInfo::Of(BinaryType::Object)};
  StreamNode* n = g.AddObject(g.AddClass(c));
  n->values[0] = Value::Of(n);
  g.root = n;
  EXPECT_THROW(ObjectGraphToJson(ReadObjectStream(WriteObjectStream(g))), std::runtime_error);
}

TEST(GraphJson, SharedArraysCannotUnfoldWithoutBound) {
  // 40 arrays, each holding the next one twice: a few hundred bytes that
  // would print as 2^40 leaves.
  ObjectGraph g;
  StreamNode* next = g.AddInt32Array({1});
  for (int i = 0; i < 40; ++i) {
    StreamNode* a = g.AddArray(TypeInfo::Of(BinaryType::Object), ArrayShape::Single, 2);
    // Both slots hold the same node, so the stream stores it once and refers to it the second
    // time, while printing would double the text at each level.
    a->values = {Value::Of(next), Value::Of(next)};
    next = a;
  }
  g.root = next;
  const std::vector<uint8_t> bytes = WriteObjectStream(g);
  // Shows that the stream itself is small, so a limit on the input's size wouldn't help: the dump
  // has to bound what it prints.
  EXPECT_LT(bytes.size(), 1000u);
  EXPECT_THROW(ObjectGraphToJson(ReadObjectStream(bytes)), std::runtime_error);
}

// The ends of colour 1 lie at x = 0 and x = 2, distance 2, and those of colour 2 at y = 1 and y =
// 2, distance 1, so the average is 1.5.
TEST(PuzzleInfo, SoundPuzzle) {
  EXPECT_TRUE(FindPuzzleProblems(Line3()).empty());
  EXPECT_EQ(PuzzleInfoJson(Line3()),
            "{\n"
            "  \"knotCount\": 5,\n"
            "  \"MaxColor\": 2,\n"
            "  \"GetEnds\": [0, 2, 3, 4],\n"
            "  \"GetEndPairs\": [\n    [0, 2],\n    [3, 4]\n  ],\n"
            "  \"FindNoColorRegions\": [],\n"
            "  \"CalculateAverageDistanceBetweenEnds\": 1.5,\n"
            "  \"problems\": []\n"
            "}\n");
}

TEST(PuzzleInfo, FaultsAreNamed) {
  struct Case {
    const char* fault;
    // Changes a fresh copy of Line3, so no case sees the damage of another.
    std::function<void(KnotLIst&)> damage;
  };
  // Some damage needs a second change to stay on target: uncolouring knot 2 also takes away knot
  // 1's step, which would otherwise lead onto an uncoloured knot. In the last case knot 1 stops
  // stepping, so 0, 1 and 2 all count as ends of colour 1.
  const std::vector<Case> cases = {
      {"the arrays differ in length", [](KnotLIst& l) { l.direction.pop_back(); }},
      {"knot 4 lists neighbour 9, which does not exist", [](KnotLIst& l) { l.connections[4].push_back(9); }},
      {"knot 2 lists 0, but 0 does not list 2", [](KnotLIst& l) { l.connections[2].push_back(0); }},
      {"knot 4 lists neighbour 3 twice", [](KnotLIst& l) { l.connections[4].push_back(3); }},
      {"direction 5 of knot 0 is not one of its 2 connections", [](KnotLIst& l) { l.direction[0] = 5; }},
      {"knot 0 (colour 1) steps onto knot 3 of colour 2", [](KnotLIst& l) { l.direction[0] = 1; }},
      {"1 of 5 knots are uncoloured", [](KnotLIst& l) { l.colors[2] = 0, l.direction[1] = -1; }},
      {"colour 3 has no knots", [](KnotLIst& l) { l.colors[3] = l.colors[4] = 4; }},
      {"colour 2 has a single knot", [](KnotLIst& l) { l.colors[4] = 3, l.direction[3] = -1; }},
      {"colour 1 has 3 end knots instead of 2", [](KnotLIst& l) { l.direction[1] = -1; }},
  };
  for (const Case& c : cases) {
    KnotLIst l = Line3();
    c.damage(l);
    const auto problems = FindPuzzleProblems(l);
    // One change can cause several problems, so the fault only has to be among them. Recolouring
    // knots 3 and 4 to 4, for instance, leaves both colour 2 and colour 3 without knots.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.starts_with(c.fault); }))
        << c.fault << " not among:\n" << ::testing::PrintToString(problems);
    // The full report must cope with every one of these lists, even when the arrays have different
    // lengths.
    EXPECT_NO_THROW(PuzzleInfoJson(l)) << c.fault;
  }

  // A step onto a neighbour that does not exist makes the queries fail; the
  // report says so instead of failing itself.
  KnotLIst broken = Line3();
  // With direction 0 below, knot 2 now steps to knot 7 in a list whose last knot is 4.
  broken.connections[2] = {7};
  broken.direction[2] = 0;
  const std::string info = PuzzleInfoJson(broken);
  EXPECT_NE(info.find("\"GetEnds\": null"), std::string::npos) << info;
  EXPECT_NE(info.find("GetEnds fails: "), std::string::npos) << info;
}

// Direction 0 leads from 0 to 1, from 1 to 2 and from 2 back to 0, so each knot is both entered
// and left and none is an end. The exact comparison also shows that the circle is reported once
// and nothing else is found.
TEST(PuzzleInfo, ALineRunningInACircle) {
  // Three knots of one colour in a triangle, each stepping to the next.
  KnotLIst l;
  l.knots.assign(3, Vector3(0));
  l.connections = {{1, 2}, {2, 0}, {0, 1}};
  l.colors = {1, 1, 1};
  l.direction = {0, 0, 0};
  const auto problems = FindPuzzleProblems(l);
  EXPECT_EQ(problems, std::vector<std::string>{"colour 1 has 0 end knots instead of 2"});
}

}  // namespace
}  // namespace knotwork
