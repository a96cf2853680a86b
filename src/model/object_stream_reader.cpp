// Reading an object stream into an object graph.
//
// Accepted records: the header (first), BinaryLibrary (anywhere a record may
// start), ClassWithMembersAndTypes, SystemClassWithMembersAndTypes,
// ClassWithId, BinaryObjectString, BinaryArray (Single or Jagged, rank 1, any
// element type), ArraySinglePrimitive, ArraySingleObject, ArraySingleString,
// MemberReference (backward or forward), ObjectNull, ObjectNullMultiple256,
// ObjectNullMultiple (array elements only) and MessageEnd. Primitives of
// every fixed-size kind are read; Char and Decimal are not. Everything else
// — classes without member types, rectangular or offset arrays, method
// calls, MemberPrimitiveTyped — is rejected as malformed.
#include <cstring>
#include <string>
#include <unordered_map>

#include "model/flat_map.h"
#include "model/object_stream.h"

namespace knotwork {
namespace {

// Parses the bytes of one stream in a single forward pass and builds the object graph from them. A
// loop takes the records that stand on their own; object records read their slots, and a slot may
// itself hold a whole record, so reading recurses. Each record enters its node in a table under
// its id, while references are only noted and are resolved once the end record has been met. Class
// descriptions and libraries, by contrast, must come before their first use. A failed check throws
// with the byte position, and the graph is handed over only at the very end.
enum Record : uint8_t {
  kHeader = 0, kClassWithId = 1, kSystemClassWithMembers = 2, kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4, kClassWithMembersAndTypes = 5, kObjectString = 6,
  kBinaryArray = 7, kMemberPrimitiveTyped = 8, kMemberReference = 9, kObjectNull = 10,
  kMessageEnd = 11, kLibrary = 12, kNullMultiple256 = 13, kNullMultiple = 14,
  kArraySinglePrimitive = 15, kArraySingleObject = 16, kArraySingleString = 17,
};

// Inline class records may nest (a struct holding a struct); a stream that
// nests deeper than any record of ours is refused before the stack suffers.
constexpr int kMaxNesting = 64;

class Reader {
 public:
  // Both reserves are guesses, not limits: a 4000-byte stream makes room for 125 objects and 100
  // references, and the containers can still grow. sourceBytes has to be set here because begin()
  // derives the start of the stream from it.
  explicit Reader(std::span<const uint8_t> bytes) : p_(bytes.data()), end_(bytes.data() + bytes.size()) {
    graph_.sourceBytes = bytes.size();
    // A level spends some 30 bytes per object; guessing saves rehashing.
    objects_.Reserve(bytes.size() / 32);
    pending_.reserve(bytes.size() / 40);
  }

  // Runs once per Reader, since the graph is moved out at the end.
  ObjectGraph Read() {
    if (Byte("record type") != kHeader) Fail("the stream does not start with a header");
    const int32_t rootId = Int32("root id");
    // Read only to step past it; no value is refused.
    Int32("header id");
    const int32_t major = Int32("major version"), minor = Int32("minor version");
    if (major != 1 || minor != 0)
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));

    // The end record is the one way out of this loop. A stream that stops without it fails in Byte
    // instead.
    for (;;) {
      const uint8_t type = Byte("record type");
      if (type == kMessageEnd) break;
      if (type == kLibrary) {
        ReadLibrary();
        continue;
      }
      if (!IsObjectRecord(type)) Fail("record " + RecordName(type) + " cannot stand on its own");
      // The node returned is not needed here: it is already registered under its id, and
      // references or the root lookup find it there.
      ReadObjectRecord(type, /*inValue=*/false);
    }

    // Resolved only now because a reference may name a record that comes later. The slots are raw
    // pointers into the graph's spans, so these must not move while reading goes on.
    for (const Pending& ref : pending_) {
      StreamNode* const* target = objects_.Find(ref.id);
      if (!target) Fail("reference to object " + std::to_string(ref.id) + ", which the stream does not carry");
      // A record written in place has one owner. Letting references share
      // it would let a few bytes stand for an exponentially large tree.
      if ((*target)->inlined) Fail("reference to object " + std::to_string(ref.id) + ", which is written in place");
      *ref.slot = Value::Of(*target);
    }
    // The root is looked up by id, so it need not be the first record of the stream.
    StreamNode* const* root = objects_.Find(rootId);
    if (!root) Fail("the root object " + std::to_string(rootId) + " is missing");
    graph_.root = *root;
    return std::move(graph_);
  }

 private:
  // A slot that waits for the object with this id; it reads as null until Read fills it in.
  struct Pending {
    Value* slot;
    int32_t id;
  };

  // The position is where reading has got to, after the bytes already taken, not the start of the
  // bad record. For an unresolved reference it is the end of what was read.
  [[noreturn]] void Fail(const std::string& what) const {
    throw SerializationException("object stream: " + what + " (at byte " +
                                 std::to_string(offset()) + ")");
  }
  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin()); }
  // Worked out from the end because p_ moves and no start pointer is kept.
  const uint8_t* begin() const { return end_ - graph_.sourceBytes; }
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }

  // Whatever moves p_ must first make sure of the bytes, here or, for runs of 4-byte elements, by
  // a check on the whole run.
  void Need(std::size_t n, const char* what) const {
    if (Remaining() < n) Fail(std::string("the stream ends inside ") + what);
  }
  uint8_t Byte(const char* what) {
    Need(1, what);
    return *p_++;
  }
  // Lowest byte first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300. Short values are padded with
  // zero bits, not sign-extended, so an Int16 of -1 is kept as 0xFFFF.
  uint64_t Raw(int size, const char* what) {
    Need(static_cast<std::size_t>(size), what);
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= static_cast<uint64_t>(p_[i]) << (8 * i);
    p_ += size;
    return v;
  }
  // Keeps the bit pattern, so FF FF FF FF becomes -1.
  int32_t Int32(const char* what) { return static_cast<int32_t>(static_cast<uint32_t>(Raw(4, what))); }

  // A count that says how many items of at least minBytes each follow.
  std::size_t Count(const char* what, std::size_t minBytes) {
    const int32_t n = Int32(what);
    if (n < 0) Fail(std::string("negative ") + what);
    // Dividing what remains, instead of multiplying the count, cannot overflow. With 100 bytes
    // left and minBytes 2, a count of 50 passes and 51 fails. A minBytes of 0 skips the test.
    if (minBytes > 0 && static_cast<std::size_t>(n) > Remaining() / minBytes)
      Fail(std::string(what) + " " + std::to_string(n) + " is larger than the rest of the stream");
    return static_cast<std::size_t>(n);
  }

  // The length comes first, seven bits to a byte, lowest group first, with the top bit saying that
  // another byte follows. AC 02 is 0x2C + (2 << 7) = 44 + 256 = 300.
  std::string String(const char* what) {
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = Byte(what);
      // The fifth byte may add only three bits, which keeps the length within 31 bits. The mask
      // also covers the continuation bit, so there is never a sixth byte.
      if (shift == 28 && (b & 0xf8) != 0) Fail(std::string("bad length of ") + what);
      length |= static_cast<uint32_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    Need(length, what);
    std::string s(reinterpret_cast<const char*>(p_), length);
    p_ += length;
    return s;
  }

  // Must list the same records as the switch in ReadObjectRecord, since both callers ask here
  // before they go there.
  static bool IsObjectRecord(uint8_t type) {
    switch (type) {
      case kClassWithId: case kSystemClassWithMembersAndTypes: case kClassWithMembersAndTypes:
      case kObjectString: case kBinaryArray: case kArraySinglePrimitive:
      case kArraySingleObject: case kArraySingleString: return true;
      default: return false;
    }
  }

  // Serves error messages only; a record without a name here is given by its number.
  static std::string RecordName(uint8_t type) {
    switch (type) {
      case kHeader: return "header";
      case kSystemClassWithMembers: return "SystemClassWithMembers";
      case kClassWithMembers: return "ClassWithMembers";
      case kMemberPrimitiveTyped: return "MemberPrimitiveTyped";
      case kMemberReference: return "MemberReference";
      case kObjectNull: return "ObjectNull";
      case kNullMultiple256: return "ObjectNullMultiple256";
      case kNullMultiple: return "ObjectNullMultiple";
      default: return "of type " + std::to_string(type);
    }
  }

  // Library ids have a table of their own, so they are checked for repeats among themselves but
  // not against object ids.
  void ReadLibrary() {
    const int32_t id = Int32("library id");
    std::string name = String("library name");
    if (!libraries_.emplace(id, std::move(name)).second)
      Fail("library id " + std::to_string(id) + " used twice");
  }

  const std::string& Library(int32_t id) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) Fail("library " + std::to_string(id) + " is used before it is declared");
    return it->second;
  }

  PrimitiveType ReadPrimitiveType(const char* what) {
    const uint8_t t = Byte(what);
    const auto type = static_cast<PrimitiveType>(t);
    // A size of 0 stands for the kinds that are not read. Refusing them here also lets
    // ReadPrimitiveElements divide by the size.
    if (PrimitiveSize(type) == 0) Fail(std::string(what) + " " + std::to_string(t) + " is not a primitive we read");
    return type;
  }

  // Has to take exactly the bytes that belong to the kind, or everything after it is read out of
  // step. Four of the kinds carry nothing extra.
  TypeInfo ReadAdditionalInfo(BinaryType kind) {
    TypeInfo t = TypeInfo::Of(kind);
    switch (kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: t.primitive = ReadPrimitiveType("primitive type"); break;
      case BinaryType::SystemClass: t.className = String("class name"); break;
      case BinaryType::Class:
        t.className = String("class name");
        t.library = Library(Int32("library id"));
        break;
      case BinaryType::String:
      case BinaryType::Object:
      case BinaryType::ObjectArray:
      case BinaryType::StringArray: break;
    }
    return t;
  }

  BinaryType ReadBinaryType() {
    const uint8_t b = Byte("member type");
    // The bound makes the cast yield a named kind, which the switch in ReadAdditionalInfo relies
    // on.
    if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail("unknown member type " + std::to_string(b));
    return static_cast<BinaryType>(b);
  }

  // Puts the node in the table that references and the root are looked up in. One id means one
  // node, so a repeat is an error and not a replacement.
  void Register(int32_t id, StreamNode* node) {
    node->id = id;
    if (!objects_.Insert(id, node).second) Fail("object id " + std::to_string(id) + " used twice");
  }

  // One value in a member or element slot. Returns the number of slots it
  // fills: 1, or the count of a null run (only where allowNullRuns).
  std::size_t ReadValue(Value* slot, bool allowNullRuns) {
    for (;;) {
      const uint8_t type = Byte("record type");
      switch (type) {
        // A library record fills no slot, so the loop goes on to the record behind it.
        case kLibrary: ReadLibrary(); continue;
        case kObjectNull: *slot = Value::Null(); return 1;
        case kMemberReference:
          *slot = Value::Null();
          // Nothing is looked up yet, so an unknown id shows only when Read resolves the
          // references.
          pending_.push_back({slot, Int32("reference id")});
          return 1;
        case kNullMultiple256:
        case kNullMultiple: {
          if (!allowNullRuns) Fail("a run of nulls outside an array");
          // The short form has a one-byte count, at most 255; the long form has an Int32. Nulls in
          // a run take no bytes of their own, so the count is not measured against the stream
          // here; ReadElements holds it against the array.
          const std::size_t n = type == kNullMultiple256 ? Byte("null count") : Count("null count", 0);
          if (n == 0) Fail("an empty run of nulls");
          *slot = Value::Null();
          return n;
        }
        default:
          if (!IsObjectRecord(type)) Fail("record " + RecordName(type) + " where a value belongs");
          *slot = Value::Of(ReadObjectRecord(type, /*inValue=*/true));
          return 1;
      }
    }
  }

  StreamNode* ReadObjectRecord(uint8_t type, bool inValue) {
    // Counts the records now open. The destructor takes the count back on each way out, exceptions
    // included.
    struct Depth {
      int& d;
      explicit Depth(int& depth) : d(depth) { ++d; }
      ~Depth() { --d; }
    } depth(depth_);
    // The count already includes this record, so 64 open records pass and the 65th fails. A record
    // that stands on its own counts as the first.
    if (depth_ > kMaxNesting) Fail("records nest too deep");

    switch (type) {
      case kObjectString: {
        const int32_t id = Int32("object id");
        StreamNode* n = graph_.AddString(String("string"));
        Register(id, n);
        return n;
      }
      case kClassWithId: {
        const int32_t id = Int32("object id");
        const int32_t metadataId = Int32("metadata id");
        // The metadata id is the object id of the instance that brought the class description
        // along, which must have been read before this one.
        auto it = classes_.find(metadataId);
        if (it == classes_.end()) Fail("class description " + std::to_string(metadataId) + " is missing");
        return ReadMembers(id, it->second, inValue);
      }
      case kClassWithMembersAndTypes:
      case kSystemClassWithMembersAndTypes: {
        const int32_t id = Int32("object id");
        ClassInfo info;
        info.system = type == kSystemClassWithMembersAndTypes;
        info.name = String("class name");
        // Every member costs at least a name length and a type byte.
        const std::size_t count = Count("member count", 2);
        info.memberNames.reserve(count);
        for (std::size_t i = 0; i < count; ++i) info.memberNames.push_back(String("member name"));
        std::vector<BinaryType> kinds(count);
        // All the kinds come first, then the extra data of those that have any, in the same order.
        // An Int32 member followed by a system class member reads as 0, 3, then 8, then the class
        // name.
        for (auto& k : kinds) k = ReadBinaryType();
        info.memberTypes.reserve(count);
        for (BinaryType k : kinds) info.memberTypes.push_back(ReadAdditionalInfo(k));
        if (!info.system) info.library = Library(Int32("library id"));
        const ClassInfo* cls = graph_.AddClass(std::move(info));
        // Entered before the members are read, so an object nested in this one can already point
        // at the description.
        classes_.emplace(id, cls);  // ids are unique, Register checks
        return ReadMembers(id, cls, inValue);
      }
      case kArraySinglePrimitive: {
        const int32_t id = Int32("object id");
        // Taken unchecked, because the limit depends on the element size, which comes next.
        const int32_t length = Int32("array length");
        const PrimitiveType prim = ReadPrimitiveType("element type");
        return ReadPrimitiveElements(id, length, prim);
      }
      case kArraySingleObject:
      case kArraySingleString: {
        const int32_t id = Int32("object id");
        const std::size_t length = Count("array length", 1);
        return ReadElements(id, length, TypeInfo::Of(type == kArraySingleString ? BinaryType::String : BinaryType::Object),
                            ArrayShape::Single);
      }
      case kBinaryArray: {
        const int32_t id = Int32("object id");
        const uint8_t shape = Byte("array type");
        if (shape > 1) Fail("array type " + std::to_string(shape) + " (rectangular or offset) is not read");
        if (Int32("array rank") != 1) Fail("an array of rank other than 1");
        const int32_t length = Int32("array length");
        TypeInfo element = ReadAdditionalInfo(ReadBinaryType());
        // Ends as the same kind of node as an ArraySinglePrimitive record; the array type byte is
        // not kept for it.
        if (element.kind == BinaryType::Primitive) return ReadPrimitiveElements(id, length, element.primitive);
        if (length < 0) Fail("negative array length");
        if (static_cast<std::size_t>(length) > Remaining()) Fail("array length " + std::to_string(length) + " is larger than the rest of the stream");
        return ReadElements(id, static_cast<std::size_t>(length), std::move(element), static_cast<ArrayShape>(shape));
      }
    }
    Fail("record " + RecordName(type) + " is not read");
  }

  // The class decides how each member is read: a primitive is its bare bytes with no record type
  // in front, anything else is a full record.
  StreamNode* ReadMembers(int32_t id, const ClassInfo* cls, bool inValue) {
    StreamNode* n = graph_.AddObject(cls);
    n->inlined = inValue;
    Register(id, n);
    for (std::size_t i = 0; i < cls->memberTypes.size(); ++i) {
      const TypeInfo& t = cls->memberTypes[i];
      if (t.kind == BinaryType::Primitive) {
        n->values[i] = Value::Of(Primitive{t.primitive, Raw(PrimitiveSize(t.primitive), "a member value")});
      } else {
        ReadValue(&n->values[i], /*allowNullRuns=*/false);
      }
    }
    return n;
  }

  StreamNode* ReadPrimitiveElements(int32_t id, int32_t length, PrimitiveType prim) {
    const int size = PrimitiveSize(prim);
    if (length < 0) Fail("negative array length");
    // Covers the whole run before anything is allocated, so the 4-byte loop below needs no check
    // per element. With 100 bytes left, 25 Int32 elements fit and 26 do not.
    if (static_cast<std::size_t>(length) > Remaining() / static_cast<std::size_t>(size))
      Fail("array length " + std::to_string(length) + " is larger than the rest of the stream");
    StreamNode* n = graph_.AddPrimitiveArray(prim, static_cast<std::size_t>(length));
    if (size == 4) {
      for (auto& v : n->primitives) {
        uint32_t w;
        std::memcpy(&w, p_, 4);  // little-endian hosts only, like the rest of the game
        v = w;
        p_ += 4;
      }
    } else {
      for (auto& v : n->primitives) v = Raw(size, "array elements");
    }
    Register(id, n);
    return n;
  }

  StreamNode* ReadElements(int32_t id, std::size_t length, TypeInfo element, ArrayShape shape) {
    StreamNode* n = graph_.AddArray(std::move(element), shape, length);
    Register(id, n);
    for (std::size_t i = 0; i < length;) {
      const std::size_t filled = ReadValue(&n->values[i], /*allowNullRuns=*/true);
      // A run may end exactly at the last slot: in an array of 5 with i at 3, a run of 2 is fine
      // and a run of 3 fails.
      if (filled > length - i) Fail("a run of nulls runs past the end of its array");
      i += filled;  // the slots of a run are null already
    }
    return n;
  }

  const uint8_t* p_;
  const uint8_t* end_;
  // Object records open at this moment, kept by Depth in ReadObjectRecord.
  int depth_ = 0;
  ObjectGraph graph_;
  // Nodes by id, those written in place included, so that a reference to one of them can be
  // recognised and refused.
  detail::FlatMap<int32_t, StreamNode*> objects_;
  std::unordered_map<int32_t, const ClassInfo*> classes_;
  std::unordered_map<int32_t, std::string> libraries_;
  std::vector<Pending> pending_;
};

}  // namespace

// The graph keeps its own copies of strings and numbers, so the bytes need not outlive the call.
ObjectGraph ReadObjectStream(std::span<const uint8_t> bytes) { return Reader(bytes).Read(); }

}  // namespace knotwork
