/*
 * Checks how saved records and knot lists travel through a binary object stream, and how the
 * reader treats streams it must refuse. Streams come from three sources: Serialize on a record,
 * WriteObjectStream on a graph of nodes built by hand, and StreamBytes, which spells out the
 * records byte by byte. They are read back either as a bare graph with ReadObjectStream or as a
 * typed record with Deserialize. A well-formed stream holding a different record gives an empty
 * result, whereas a malformed one throws SerializationException.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/hints_data.h"
#include "model/knot_list_stream.h"
#include "model/knots_colorized_data.h"
#include "model/level_unlocked_data.h"
#include "model/stream_names.h"
#include "model/vector3_serialization_surrogate.h"
#include "model/xp_system_data.h"
#include "stream_bytes.h"

namespace knotwork {
namespace {

using testing::StreamBytes;

// The first set is the kind byte that ClassHead writes for each member, the second the primitive
// type that follows some of those kinds. The numbers overlap: 6 is a string array in one and a
// double in the other, so only the position in the stream tells them apart.
enum : uint8_t { kPrimitive = 0, kSystemClass = 3, kClass = 4, kStringArray = 6, kPrimitiveArray = 7 };
enum : uint8_t { kInt32 = 8, kSingle = 11, kDouble = 6 };

// The values include a negative number, the largest int and an empty string, which has to come
// back as an empty string and keep its place in the list.
TEST(SaveRecords, RoundTrip) {
  EXPECT_EQ(Deserialize<HintsData>(Serialize(HintsData{-3})), HintsData{-3});
  EXPECT_EQ(Deserialize<XPSystemData>(Serialize(XPSystemData{12, 345, 2147483647})),
            (XPSystemData{12, 345, 2147483647}));
  const LevelUnlockedData won{{"Cube_1", "Cube_2", "", "Torus_1"}};
  EXPECT_EQ(Deserialize<LevelUnlockedData>(Serialize(won)), won);
  const KnotsColorizedData results{{"Cube_1", "Cube_2"}, {30, 41}, {28, 40}};
  EXPECT_EQ(Deserialize<KnotsColorizedData>(Serialize(results)), results);
}

TEST(SaveRecords, EachReaderReturnsNullForTheOtherRecords) {
  const std::vector<std::vector<uint8_t>> streams = {
      Serialize(HintsData{1}), Serialize(XPSystemData{}), Serialize(LevelUnlockedData{}),
      Serialize(KnotsColorizedData{}), Serialize(KnotLIst{})};
  const std::vector<std::function<bool(const std::vector<uint8_t>&)>> readers = {
      [](auto& b) { return Deserialize<HintsData>(b).has_value(); },
      [](auto& b) { return Deserialize<XPSystemData>(b).has_value(); },
      [](auto& b) { return Deserialize<LevelUnlockedData>(b).has_value(); },
      [](auto& b) { return Deserialize<KnotsColorizedData>(b).has_value(); },
      [](auto& b) { return Deserialize<KnotLIst>(b).has_value(); },
  };
  // Streams and readers are listed in the same order, so only the diagonal may succeed. A new
  // record type needs an entry at the same position in both lists.
  for (std::size_t s = 0; s < streams.size(); ++s)
    for (std::size_t r = 0; r < readers.size(); ++r) EXPECT_EQ(readers[r](streams[s]), r == s) << s << " " << r;
}

TEST(SaveRecords, FreshResultsShareOneEmptyIntArray) {
  // Looks at the graph as well as the record, because the sharing is no longer visible once the
  // lists have become plain vectors.
  ObjectGraph g = ReadObjectStream(Serialize(KnotsColorizedData{}));
  const StreamNode* best = g.root->values[1].node;
  const StreamNode* min = g.root->values[2].node;
  ASSERT_NE(best, min);
  EXPECT_EQ(best->cls, min->cls);  // the second list is a ClassWithId of the first
  EXPECT_EQ(best->Member("_items")->node, min->Member("_items")->node);
  EXPECT_TRUE(best->Member("_items")->node->primitives.empty());
  auto back = Deserialize<KnotsColorizedData>(Serialize(KnotsColorizedData{}));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->bestKnotsColorized.empty() && back->minKnotsColorized.empty() && back->names.empty());
}

TEST(SaveRecords, TheSameStringIsWrittenOnceAndReferencedAfterwards) {
  const std::vector<uint8_t> bytes = Serialize(LevelUnlockedData{{"Ball_7", "Ball_7"}});
  std::string text(bytes.begin(), bytes.end());
  // The first and last occurrence coincide only if the text is in the stream exactly once.
  EXPECT_EQ(text.find("Ball_7"), text.rfind("Ball_7"));
  ObjectGraph g = ReadObjectStream(bytes);
  const StreamNode* items = g.root->values[0].node->Member("_items")->node;
  // Both slots lead to the same node, so the second one was stored as a reference.
  EXPECT_EQ(items->values[0].node, items->values[1].node);
  EXPECT_EQ(Deserialize<LevelUnlockedData>(bytes)->unlocked, (std::vector<std::string>{"Ball_7", "Ball_7"}));
}

// A won-levels stream with a given capacity: the first names are set, the
// rest of the slots are null. Null runs of every length are written with
// their own record kind, and all read back to the same list. (The names are
// long because an array may not claim more slots than the stream has bytes
// left; a list that only ever grows always has more bytes than slots.)
TEST(SaveRecords, NullSlotsBeyondTheSizeInEveryRunLength) {
  // The counts sit on both sides of each change of record: one null has a record of its own, 2 to
  // 255 fit a one-byte count, and 256 and above need a four-byte count.
  for (std::size_t nulls : {1u, 2u, 255u, 256u, 1000u}) {
    ObjectGraph g;
    ClassInfo listClass;
    listClass.name = stream_names::kStringList;
    listClass.system = true;
    listClass.memberNames = {"_items", "_size", "_version"};
    listClass.memberTypes = {TypeInfo::Of(BinaryType::StringArray), TypeInfo::Primitive(PrimitiveType::Int32),
                             TypeInfo::Primitive(PrimitiveType::Int32)};
    ClassInfo rootClass;
    rootClass.name = "LevelUnlockedSystem+LevelUnlockedData";
    rootClass.library = "lib";
    rootClass.memberNames = {"unlocked"};
    rootClass.memberTypes = {TypeInfo::SystemClass(stream_names::kStringList)};
    StreamNode* root = g.AddObject(g.AddClass(rootClass));
    StreamNode* list = g.AddObject(g.AddClass(listClass));
    // The array has 2 + nulls slots while _size below says 2. The reader has to stop at _size, or
    // the null slots would turn into extra names.
    StreamNode* items = g.AddArray(TypeInfo::Of(BinaryType::String), ArrayShape::Single, 2 + nulls);
    // Two names of 600 characters put over 1200 bytes behind the array header, enough for the
    // largest case of 1002 slots.
    const std::string a(600, 'a'), b(600, 'b');
    items->values[0] = Value::Of(g.AddString(a));
    items->values[1] = Value::Of(g.AddString(b));
    list->values = {Value::Of(items), Value::Of(Primitive::Int32(2)), Value::Of(Primitive::Int32(7))};
    root->values[0] = Value::Of(list);
    g.root = root;

    const std::vector<uint8_t> bytes = WriteObjectStream(g);
    const uint8_t expectedRecord = nulls == 1 ? 10 : nulls < 256 ? 13 : 14;
    // The tag byte alone, the tag with a one-byte count, or the tag with a four-byte count.
    const std::size_t expectedBytes = nulls == 1 ? 1 : nulls < 256 ? 2 : 5;
    // The run is the last thing before the end record.
    ASSERT_GT(bytes.size(), expectedBytes + 1);
    // Counted from the back: the last byte is the end record, and the run's own bytes lie just
    // before it. For 256 nulls the tag is therefore the sixth byte from the end.
    EXPECT_EQ(bytes[bytes.size() - 1 - expectedBytes], expectedRecord) << nulls;
    EXPECT_EQ(ReadObjectStream(bytes).root->values[0].node->Member("_items")->node->values.size(), 2 + nulls);
    EXPECT_EQ(Deserialize<LevelUnlockedData>(bytes)->unlocked, (std::vector<std::string>{a, b})) << nulls;
  }
}

// A stream in an order our writer never uses: the array before the object
// that references it, a library declared early, and null members.
TEST(ObjectStreamReader, AcceptsBackwardReferencesAndNullMembers) {
  StreamBytes s;
  s.Header(1).Library(3, "any library").Ints(2, {5, 6});
  // After the kinds come the extra type details in member order: int for colors, a class name and
  // library for knots, a class name for connections, int for direction. The last number is the
  // library of the class itself. The class is called SomeName, and the list is still read.
  s.ClassHead(1, "SomeName", {"colors", "knots", "connections", "direction"},
              {kPrimitiveArray, kClass, kSystemClass, kPrimitiveArray})
      .Byte(kInt32).String("V[]").Int32(3).String("J").Byte(kInt32).Int32(3);
  // Values follow in member order, so colors and direction both point at array 2 and each ends up
  // with the same numbers.
  s.Ref(2).Null().Null().Ref(2).End();
  auto l = Deserialize<KnotLIst>(s.bytes);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->colors, (std::vector<int>{5, 6}));
  EXPECT_EQ(l->direction, (std::vector<int>{5, 6}));
  EXPECT_TRUE(l->knots.empty() && l->connections.empty());
}

TEST(Vector3Surrogate, ReadsMembersByNameAndConvertsNumbers) {
  ObjectGraph g;
  ClassInfo c;
  c.name = "AnyVector";
  // The order differs from x, y, z and there is an extra w, so reading by position would mix up
  // the numbers. The result takes x = -7 from an int, y = 2.5 from a float and z = 0.1 from a
  // double, and ignores w.
  c.memberNames = {"z", "x", "y", "w"};
  c.memberTypes = {TypeInfo::Primitive(PrimitiveType::Double), TypeInfo::Primitive(PrimitiveType::Int32),
                   TypeInfo::Primitive(PrimitiveType::Single), TypeInfo::Primitive(PrimitiveType::Int32)};
  StreamNode* v = g.AddObject(g.AddClass(c));
  v->values = {Value::Of(Primitive{PrimitiveType::Double, std::bit_cast<uint64_t>(0.1)}),
               Value::Of(Primitive::Int32(-7)), Value::Of(Primitive::Single(2.5f)),
               Value::Of(Primitive::Int32(9))};
  EXPECT_EQ(Vector3SerializationSurrogate::SetObjectData(*v), Vector3(-7.0f, 2.5f, 0.1f));

  // Without a z the read must throw; filling in a zero would silently move the knot.
  c.memberNames = {"x", "y", "q"};
  c.memberTypes.resize(3);
  StreamNode* bad = g.AddObject(g.AddClass(c));
  bad->values = {v->values[0], v->values[1], v->values[2]};
  EXPECT_THROW(Vector3SerializationSurrogate::SetObjectData(*bad), SerializationException);
}

// Streams that must fail with the serialization error, each a small
// variation of a valid one-knot level.
TEST(ObjectStreamReader, RejectsMalformedStreams) {
  // Writes a whole level except for the end record, with the knots value left to the caller and
  // the other three members null. Callers add the end themselves, which lets one case leave it
  // out.
  auto knotList = [](StreamBytes& s, std::function<void(StreamBytes&)> knotsValue) {
    s.Header(1).Library(2, "g");
    s.ClassHead(1, "KnotLIst", {"colors", "knots", "connections", "direction"},
                {kPrimitiveArray, kClass, kSystemClass, kPrimitiveArray})
        .Byte(kInt32).String("V[]").Int32(2).String("J").Byte(kInt32).Int32(2);
    s.Null();
    knotsValue(s);
    s.Null().Null();
  };
  // An array with id 5, one dimension and room for a single vector; the caller supplies that
  // element.
  auto vectorArray = [](std::function<void(StreamBytes&)> element) {
    return [element](StreamBytes& s) {
      s.Byte(7).Int32(5).Byte(0).Int32(1).Int32(1).Byte(kClass).String("V").Int32(2);
      element(s);
    };
  };
  // The negative id marks a vector written in place inside its array. The member names are a
  // parameter so that a case can misname one while the three floats stay valid.
  auto xyz = [](std::initializer_list<std::string> names) {
    return [names](StreamBytes& s) {
      s.ClassHead(-6, "V", names, {kPrimitive, kPrimitive, kPrimitive}).Byte(kSingle).Byte(kSingle).Byte(kSingle).Int32(2);
      s.Float(1).Float(2).Float(3);
    };
  };

  struct Case {
    const char* name;
    std::function<void(StreamBytes&)> build;
  };
  // Most entries break one rule and keep the rest of the stream plausible. Two with numbers: the
  // null run past the end covers 2 slots of a 1-slot array, and the length bytes 0xff 0x7f decode
  // to 127 + 127 * 128 = 16383 characters where only the end record follows.
  const std::vector<Case> cases = {
      {"empty", [](StreamBytes&) {}},
      {"no header", [](StreamBytes& s) { s.Library(2, "g").End(); }},
      {"wrong version", [](StreamBytes& s) { s.Byte(0).Int32(1).Int32(-1).Int32(2).Int32(0).End(); }},
      {"no end record", [&](StreamBytes& s) { knotList(s, [](StreamBytes& t) { t.Null(); }); }},
      {"missing root", [](StreamBytes& s) { s.Header(9).Ints(1, {}).End(); }},
      {"reference to nothing", [&](StreamBytes& s) { knotList(s, [](StreamBytes& t) { t.Ref(77); }); s.End(); }},
      {"class id without description",
       [](StreamBytes& s) { s.Header(1).Byte(1).Int32(1).Int32(4).End(); }},
      {"method call record", [](StreamBytes& s) { s.Header(1).Byte(21).End(); }},
      {"member primitive typed", [&](StreamBytes& s) { knotList(s, [](StreamBytes& t) { t.Byte(8).Byte(kInt32).Int32(1); }); s.End(); }},
      {"class without member types",
       [](StreamBytes& s) { s.Header(1).Byte(3).Int32(1).String("C").Int32(0).Int32(2).End(); }},
      {"rectangular array",
       [](StreamBytes& s) { s.Header(1).Byte(7).Int32(1).Byte(2).Int32(1).Int32(0).Byte(kPrimitive).Byte(kInt32).End(); }},
      {"array longer than the stream",
       [](StreamBytes& s) { s.Header(1).Byte(15).Int32(1).Int32(1000000).Byte(kInt32).Int32(0).End(); }},
      {"negative array length", [](StreamBytes& s) { s.Header(1).Byte(15).Int32(1).Int32(-1).Byte(kInt32).End(); }},
      {"string longer than the stream", [](StreamBytes& s) { s.Header(1).Byte(6).Int32(1).Byte(0xff).Byte(0x7f).End(); }},
      {"duplicate object id", [](StreamBytes& s) { s.Header(1).Ints(1, {}).Ints(1, {}).End(); }},
      {"library used before declared",
       [](StreamBytes& s) { s.Header(1).ClassHead(1, "C", {}, {}).Int32(8).End(); }},
      {"null run in a member", [&](StreamBytes& s) { knotList(s, [](StreamBytes& t) { t.Byte(13).Byte(2); }); s.End(); }},
      {"null run past the array end",
       [&](StreamBytes& s) { knotList(s, vectorArray([](StreamBytes& t) { t.Byte(13).Byte(2); })); s.End(); }},
      {"reference to a vector written in place",
       [&](StreamBytes& s) {
         knotList(s, [&](StreamBytes& t) {
           // This array has room for two. The first vector is valid on its own, so what has to
           // fail is the second slot, which refers back to it by its negative id.
           t.Byte(7).Int32(5).Byte(0).Int32(1).Int32(2).Byte(kClass).String("V").Int32(2);
           xyz({"x", "y", "z"})(t);
           t.Ref(-6);
         });
         s.End();
       }},
      {"vector without z",
       [&](StreamBytes& s) { knotList(s, vectorArray(xyz({"x", "y", "w"}))); s.End(); }},
      {"colors that are a string",
       [](StreamBytes& s) {
         // Written out in full because the shared helper always stores null for colors. The member
         // is declared as an int array, but a string record arrives.
         s.Header(1).Library(2, "g");
         s.ClassHead(1, "KnotLIst", {"colors", "knots", "connections", "direction"},
                     {kPrimitiveArray, kClass, kSystemClass, kPrimitiveArray})
             .Byte(kInt32).String("V[]").Int32(2).String("J").Byte(kInt32).Int32(2);
         s.Byte(6).Int32(3).String("red").Null().Null().Null().End();
       }},
  };
  for (const Case& c : cases) {
    StreamBytes s;
    c.build(s);
    EXPECT_THROW(Deserialize<KnotLIst>(s.bytes), SerializationException) << c.name;
  }

  // The valid stream these were made from does read.
  StreamBytes ok;
  // This control guards the helpers: if the shared head were wrong, the cases above would throw
  // for that reason and prove nothing.
  knotList(ok, vectorArray(xyz({"x", "y", "z"})));
  ok.End();
  auto l = Deserialize<KnotLIst>(ok.bytes);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->knots, std::vector<Vector3>{Vector3(1, 2, 3)});
}

TEST(ObjectStreamReader, DeepNestingIsRefused) {
  // A class whose one member is an object, nested in place a thousand deep.
  StreamBytes s;
  s.Header(1).Library(2, "g").ClassHead(1, "N", {"next"}, {2}).Int32(2);
  // Each record reuses the class description of object 1 and is itself the next member of the one
  // before. The ids run from -10 down to -1009, so none repeats.
  for (int i = 0; i < 1000; ++i) s.Byte(1).Int32(-(i + 10)).Int32(1);
  // One null closes the innermost object and with it all the others. The stream is complete, which
  // leaves the depth as the reason to refuse it.
  s.Null().End();
  EXPECT_THROW(ReadObjectStream(s.bytes), SerializationException);
}

TEST(ObjectStreamReader, EveryTruncationFails) {
  KnotLIst l;
  l.colors = {1, 2};
  l.knots = {{1, 2, 3}, {4, 5, 6}};
  l.connections = {{1}, {0}};
  l.direction = {-1, -1};
  // The first stream has nested arrays and vectors, the second a repeated string, so the cuts fall
  // inside many kinds of record.
  for (const auto& bytes : {Serialize(l), Serialize(KnotsColorizedData{{"a", "a"}, {1, 2}, {3, 4}})}) {
    // Lengths run from 0 to one byte short of the whole; the longest cut loses only the end record
    // and must still fail.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_THROW(ReadObjectStream(cut), SerializationException) << n;
    }
    EXPECT_NO_THROW(ReadObjectStream(bytes));
  }
}

TEST(ObjectStreamReader, SharedRowsCannotUnfoldWithoutBound) {
  // 20000 rows that all reference one 5000-entry row: about 100 kB of stream
  // that would unfold into 100 million ints.
  StreamBytes s;
  s.Header(1).Library(2, "g");
  s.ClassHead(1, "KnotLIst", {"colors", "knots", "connections", "direction"},
              {kPrimitiveArray, kClass, kSystemClass, kPrimitiveArray})
      .Byte(kInt32).String("V[]").Int32(2).String("J").Byte(kInt32).Int32(2);
  s.Null().Null().Ref(3).Null();
  // A jagged array with id 3 whose elements are int arrays. Its rows refer to array 4, which is
  // only written afterwards, so the references also point forwards.
  s.Byte(7).Int32(3).Byte(1).Int32(1).Int32(20000).Byte(kPrimitiveArray).Byte(kInt32);
  for (int i = 0; i < 20000; ++i) s.Ref(4);
  s.Byte(15).Int32(4).Int32(5000).Byte(kInt32);
  for (int i = 0; i < 5000; ++i) s.Int32(i);
  s.End();
  // The graph stays small because all rows share one node. The cost arises when Deserialize copies
  // the row for each reference, so that is where the limit has to act.
  EXPECT_NO_THROW(ReadObjectStream(s.bytes));
  EXPECT_THROW(Deserialize<KnotLIst>(s.bytes), SerializationException);
}

TEST(ObjectStreamWriter, RefusesGraphsTheFormatCannotCarry) {
  ObjectGraph g;
  ClassInfo c;
  c.name = "C";
  c.library = "l";
  c.memberNames = {"n", "self"};
  c.memberTypes = {TypeInfo::Primitive(PrimitiveType::Int32), TypeInfo::Of(BinaryType::Object)};
  StreamNode* root = g.AddObject(g.AddClass(c));
  g.root = root;
  EXPECT_THROW(WriteObjectStream(g), SerializationException);  // n has no value

  // The missing number is filled in first, so that the next failure can only come from the
  // nesting.
  root->values[0] = Value::Of(Primitive::Int32(1));
  StreamNode* inner = g.AddObject(root->cls);
  // An inlined node is written inside its holder and not by reference, so one that holds itself
  // would have no end.
  inner->inlined = true;
  inner->values = {Value::Of(Primitive::Int32(2)), Value::Of(inner)};
  root->values[1] = Value::Of(inner);
  EXPECT_THROW(WriteObjectStream(g), SerializationException);  // holds itself in place

  inner->values[1] = Value::Of(root);  // a cycle through a reference is fine
  ObjectGraph back = ReadObjectStream(WriteObjectStream(g));
  // Going from the root to the inner object and back must arrive at the same node, not at an equal
  // copy.
  EXPECT_EQ(back.root->values[1].node->values[1].node, back.root);
}

}  // namespace
}  // namespace knotwork
