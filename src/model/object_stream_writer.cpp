// Writing an object graph as an object stream (shape: see object_stream.h).
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/flat_map.h"
#include "model/object_stream.h"

namespace knotwork {
namespace {

// Turns an object graph into the bytes of one stream, in the order the reader expects. The root
// goes first; writing a record gives each newly met object an id and puts it in a queue, which is
// drained until nothing new turns up. Strings and objects held in place skip the queue and are
// written on the spot. One counter numbers objects and libraries alike. Library records go
// straight to the output, so they must be written before the record that needs them has begun. The
// record numbers have to agree with the reader's.
enum Record : uint8_t {
  kHeader = 0, kClassWithId = 1, kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5, kObjectString = 6, kBinaryArray = 7, kMemberReference = 9,
  kObjectNull = 10, kMessageEnd = 11, kLibrary = 12, kNullMultiple256 = 13, kNullMultiple = 14,
  kArraySinglePrimitive = 15, kArraySingleObject = 16, kArraySingleString = 17,
};

constexpr int kMaxInlineNesting = 64;

class Writer {
 public:
  std::vector<uint8_t> Write(const ObjectGraph& graph) {
    if (graph.root == nullptr) Fail("the graph has no root");
    out_.Reserve(graph.EstimatedStreamBytes());
    Byte(kHeader);
    // Written before any id is given out. It holds because next_ starts at 1 and the root is the
    // first to take a number.
    Int32(1);   // root id
    Int32(-1);  // header id
    Int32(1);   // format version 1.0
    Int32(0);
    ids_.Reserve(graph.NodeCount());
    ids_.Insert(graph.root, next_++);
    WriteRecord(graph.root, 1);
    // Writing a record may add to the queue, so the node is taken off first. A node joins only
    // when it gets its id, hence once, and so a cyclic graph still comes to an end.
    while (!queue_.empty()) {
      const StreamNode* n = queue_.front();
      queue_.pop_front();
      WriteRecord(n, *ids_.Find(n));
    }
    Byte(kMessageEnd);
    return out_.Take();
  }

 private:
  [[noreturn]] static void Fail(const std::string& what) {
    throw SerializationException("object stream writer: " + what);
  }

  // An output buffer that grows without clearing what it is about to
  // overwrite anyway.
  class Buffer {
   public:
    // The new block is left uninitialised and only the bytes in use are copied.
    void Reserve(std::size_t n) {
      if (n <= capacity_) return;
      std::unique_ptr<uint8_t[]> bigger(new uint8_t[n]);
      if (size_) std::memcpy(bigger.get(), data_.get(), size_);
      data_ = std::move(bigger);
      capacity_ = n;
    }
    // Hands out n bytes that the caller must fill completely. The pointer holds only until the
    // next Grow, which may move the buffer. With capacity 100 and 98 in use, asking for 4 grows it
    // to 200.
    uint8_t* Grow(std::size_t n) {
      if (size_ + n > capacity_) Reserve(std::max(capacity_ * 2, size_ + n));
      uint8_t* p = data_.get() + size_;
      size_ += n;
      return p;
    }
    std::vector<uint8_t> Take() const { return std::vector<uint8_t>(data_.get(), data_.get() + size_); }

   private:
    std::unique_ptr<uint8_t[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
  };

  void Byte(uint8_t b) { *out_.Grow(1) = b; }
  // Writes the low bytes of v, lowest first: 300 in four bytes is 2C 01 00 00.
  void Raw(uint64_t v, int size) {
    uint8_t* p = out_.Grow(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void Int32(int32_t v) { Raw(static_cast<uint32_t>(v), 4); }
  void String(const std::string& s) {
    if (s.size() > 0x7fffffffu) Fail("a string too long for the format");
    uint32_t n = static_cast<uint32_t>(s.size());
    // Seven bits to a byte, lowest group first, the top bit set while more follow: 300 becomes AC
    // 02. The test comes last so that an empty string still writes its length byte of 0.
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      if (n) b |= 0x80;
      Byte(b);
    } while (n);
    if (!s.empty()) std::memcpy(out_.Grow(s.size()), s.data(), s.size());
  }
  // Counts are signed 32-bit numbers in the stream, so anything above 0x7fffffff cannot be
  // written.
  static int32_t Length(std::size_t n) {
    if (n > 0x7fffffffu) Fail("an array too long for the format");
    return static_cast<int32_t>(n);
  }

  int32_t NewId() {
    // Stops one short of the largest number, so the increment cannot overflow.
    if (next_ == INT32_MAX) Fail("too many objects");
    return next_++;
  }

  // Libraries are declared just before the first record that names them.
  int32_t LibraryId(const std::string& name) {
    // A new name writes a whole record at once, so this must not be called in the middle of
    // another one.
    auto it = libraryIds_.find(name);
    if (it != libraryIds_.end()) return it->second;
    const int32_t id = NewId();
    libraryIds_.emplace(name, id);
    Byte(kLibrary);
    Int32(id);
    String(name);
    return id;
  }
  void DeclareLibrary(const TypeInfo& t) {
    if (t.kind == BinaryType::Class) LibraryId(t.library);
  }

  void AdditionalInfo(const TypeInfo& t) {
    switch (t.kind) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(t.primitive)); break;
      case BinaryType::SystemClass: String(t.className); break;
      case BinaryType::Class:
        String(t.className);
        // at() throws for a library not yet declared; WriteObject and WriteArray therefore call
        // DeclareLibrary before their first byte.
        Int32(libraryIds_.at(t.library));
        break;
      default: break;
    }
  }

  void WriteRecord(const StreamNode* n, int32_t id) {
    switch (n->kind) {
      case NodeKind::String:
        Byte(kObjectString);
        Int32(id);
        String(n->text);
        return;
      case NodeKind::Object: return WriteObject(n, id);
      case NodeKind::PrimitiveArray: {
        const int size = PrimitiveSize(n->elementType->primitive);
        if (size == 0) Fail("an array of a primitive the format reader does not take");
        Byte(kArraySinglePrimitive);
        Int32(id);
        Int32(Length(n->primitives.size()));
        Byte(static_cast<uint8_t>(n->elementType->primitive));
        if (size == 4) {
          // Room for the whole run is taken in one go. Nothing else may write to the buffer inside
          // the loop, as that could move it away from under dst.
          uint8_t* dst = out_.Grow(4 * n->primitives.size());
          for (uint64_t v : n->primitives) {
            const uint32_t w = static_cast<uint32_t>(v);
            std::memcpy(dst, &w, 4);  // little-endian hosts, like the reader
            dst += 4;
          }
        } else {
          for (uint64_t v : n->primitives) Raw(v, size);
        }
        return;
      }
      case NodeKind::Array: return WriteArray(n, id);
    }
  }

  void WriteObject(const StreamNode* n, int32_t id) {
    const ClassInfo* cls = n->cls;
    // The loops below index names, types and values by the same i, so all three must have the same
    // length.
    if (cls == nullptr || n->values.size() != cls->memberNames.size() ||
        cls->memberTypes.size() != cls->memberNames.size())
      Fail("an object whose values do not match its class");
    // Classes are told apart by address, not by name, so two equal descriptions at different
    // addresses are each written out.
    auto known = std::find_if(classIds_.begin(), classIds_.end(), [&](const auto& c) { return c.first == cls; });
    if (known != classIds_.end()) {
      Byte(kClassWithId);
      Int32(id);
      Int32(known->second);
    } else {
      if (!cls->system) LibraryId(cls->library);
      // Has to come before the record type byte, because a new library is a record of its own.
      for (const TypeInfo& t : cls->memberTypes) DeclareLibrary(t);
      Byte(cls->system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
      Int32(id);
      String(cls->name);
      Int32(Length(cls->memberNames.size()));
      for (const std::string& m : cls->memberNames) String(m);
      // Kinds for all members first, then the extra data, just as the reader takes them.
      for (const TypeInfo& t : cls->memberTypes) Byte(static_cast<uint8_t>(t.kind));
      for (const TypeInfo& t : cls->memberTypes) AdditionalInfo(t);
      if (!cls->system) Int32(libraryIds_.at(cls->library));
      // Noted before the members are written, so an object of the same class held in place inside
      // this one already uses the short form.
      classIds_.emplace_back(cls, id);
    }
    for (std::size_t i = 0; i < n->values.size(); ++i) {
      const TypeInfo& t = cls->memberTypes[i];
      const Value& v = n->values[i];
      if (t.kind == BinaryType::Primitive) {
        const int size = PrimitiveSize(t.primitive);
        // The stored kind must be exactly the declared one; nothing is converted.
        if (v.kind != Value::Kind::Primitive || v.primitive.type != t.primitive || size == 0)
          Fail("member " + cls->memberNames[i] + " of " + cls->name + " needs a " +
               PrimitiveTypeName(t.primitive) + " value");
        Raw(v.primitive.bits, size);
      } else {
        WriteValue(v);
      }
    }
  }

  void WriteArray(const StreamNode* n, int32_t id) {
    const TypeInfo& e = *n->elementType;
    const bool single = n->arrayShape == ArrayShape::Single;
    // The two compact records have no room for a shape or a class name, so only single arrays of
    // strings or plain objects use them.
    if (single && e.kind == BinaryType::String) {
      Byte(kArraySingleString);
      Int32(id);
    } else if (single && e.kind == BinaryType::Object) {
      Byte(kArraySingleObject);
      Int32(id);
    } else {
      if (e.kind == BinaryType::Primitive) Fail("a primitive array kept as an array of values");
      DeclareLibrary(e);
      Byte(kBinaryArray);
      Int32(id);
      Byte(static_cast<uint8_t>(n->arrayShape));
      Int32(1);  // rank
      Int32(Length(n->values.size()));
      Byte(static_cast<uint8_t>(e.kind));
      AdditionalInfo(e);
    }
    if (single && (e.kind == BinaryType::String || e.kind == BinaryType::Object))
      Int32(Length(n->values.size()));
    for (std::size_t i = 0; i < n->values.size();) {
      if (!n->values[i].IsNull()) {
        WriteValue(n->values[i++]);
        continue;
      }
      // Neighbouring nulls are written as one record: 1 as ObjectNull, 2 to 255 with a one-byte
      // count, and from 256 on with an Int32 count.
      std::size_t run = 1;
      while (i + run < n->values.size() && n->values[i + run].IsNull()) ++run;
      if (run == 1) {
        Byte(kObjectNull);
      } else if (run < 256) {
        Byte(kNullMultiple256);
        Byte(static_cast<uint8_t>(run));
      } else {
        Byte(kNullMultiple);
        Int32(Length(run));
      }
      i += run;
    }
  }

  void WriteValue(const Value& v) {
    if (v.IsNull()) return Byte(kObjectNull);
    if (v.kind == Value::Kind::Primitive) Fail("a primitive where the format wants an object");
    const StreamNode* n = v.node;
    if (n->kind == NodeKind::Object && n->inlined) {
      // Only the chain of owners now open is searched. The same object may turn up again elsewhere
      // and is then written out again under a new id.
      if (std::find(inlineStack_.begin(), inlineStack_.end(), n) != inlineStack_.end())
        Fail("an object that holds itself in place");
      if (inlineStack_.size() >= kMaxInlineNesting) Fail("objects held in place nest too deep");
      inlineStack_.push_back(n);
      // The number comes from the shared counter and is negated, so 7 becomes -7 and clashes with
      // no other id.
      WriteRecord(n, -NewId());
      inlineStack_.pop_back();
      return;
    }
    if (const int32_t* known = ids_.Find(n)) {
      Byte(kMemberReference);
      Int32(*known);
      return;
    }
    const int32_t id = NewId();
    // The id is stored before the record is written, so later mentions become references to it.
    ids_.Insert(n, id);
    if (n->kind == NodeKind::String) {
      WriteRecord(n, id);  // where it first occurs; referenced afterwards
      return;
    }
    // The record itself follows when Write reaches it in the queue; until then the reference
    // points forward.
    queue_.push_back(n);
    Byte(kMemberReference);
    Int32(id);
  }

  Buffer out_;
  int32_t next_ = 1;
  // Holds no object reached as one held in place, since WriteValue deals with those before it
  // looks here.
  detail::FlatMap<const StreamNode*, int32_t> ids_;
  std::vector<std::pair<const ClassInfo*, int32_t>> classIds_;  // a stream has few classes
  std::unordered_map<std::string, int32_t> libraryIds_;
  // The objects held in place that are being written now, outermost first.
  std::vector<const StreamNode*> inlineStack_;
  std::deque<const StreamNode*> queue_;
};

}  // namespace

std::vector<uint8_t> WriteObjectStream(const ObjectGraph& graph) { return Writer().Write(graph); }

}  // namespace knotwork
