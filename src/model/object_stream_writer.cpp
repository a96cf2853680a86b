// Writing an object graph as an object stream (shape: see object_stream.h).
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/object_stream.h"

namespace knotwork {
namespace {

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
    out_.reserve(256 + graph.NodeCount() * 24);
    Byte(kHeader);
    Int32(1);   // root id
    Int32(-1);  // header id
    Int32(1);   // format version 1.0
    Int32(0);
    ids_[graph.root] = next_++;
    WriteRecord(graph.root, 1);
    while (!queue_.empty()) {
      const StreamNode* n = queue_.front();
      queue_.pop_front();
      WriteRecord(n, ids_.at(n));
    }
    Byte(kMessageEnd);
    return std::move(out_);
  }

 private:
  [[noreturn]] static void Fail(const std::string& what) {
    throw SerializationException("object stream writer: " + what);
  }

  void Byte(uint8_t b) { out_.push_back(b); }
  void Raw(uint64_t v, int size) {
    for (int i = 0; i < size; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Int32(int32_t v) { Raw(static_cast<uint32_t>(v), 4); }
  void String(const std::string& s) {
    if (s.size() > 0x7fffffffu) Fail("a string too long for the format");
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      if (n) b |= 0x80;
      Byte(b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
  }
  static int32_t Length(std::size_t n) {
    if (n > 0x7fffffffu) Fail("an array too long for the format");
    return static_cast<int32_t>(n);
  }

  int32_t NewId() {
    if (next_ == INT32_MAX) Fail("too many objects");
    return next_++;
  }

  // Libraries are declared just before the first record that names them.
  int32_t LibraryId(const std::string& name) {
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
        const int size = PrimitiveSize(n->elementType.primitive);
        if (size == 0) Fail("an array of a primitive the format reader does not take");
        Byte(kArraySinglePrimitive);
        Int32(id);
        Int32(Length(n->primitives.size()));
        Byte(static_cast<uint8_t>(n->elementType.primitive));
        if (size == 4) {
          const std::size_t at = out_.size();
          out_.resize(at + 4 * n->primitives.size());
          uint8_t* dst = out_.data() + at;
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
    if (cls == nullptr || n->values.size() != cls->memberNames.size() ||
        cls->memberTypes.size() != cls->memberNames.size())
      Fail("an object whose values do not match its class");
    auto known = classIds_.find(cls);
    if (known != classIds_.end()) {
      Byte(kClassWithId);
      Int32(id);
      Int32(known->second);
    } else {
      if (!cls->system) LibraryId(cls->library);
      for (const TypeInfo& t : cls->memberTypes) DeclareLibrary(t);
      Byte(cls->system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
      Int32(id);
      String(cls->name);
      Int32(Length(cls->memberNames.size()));
      for (const std::string& m : cls->memberNames) String(m);
      for (const TypeInfo& t : cls->memberTypes) Byte(static_cast<uint8_t>(t.kind));
      for (const TypeInfo& t : cls->memberTypes) AdditionalInfo(t);
      if (!cls->system) Int32(libraryIds_.at(cls->library));
      classIds_.emplace(cls, id);
    }
    for (std::size_t i = 0; i < n->values.size(); ++i) {
      const TypeInfo& t = cls->memberTypes[i];
      const Value& v = n->values[i];
      if (t.kind == BinaryType::Primitive) {
        const int size = PrimitiveSize(t.primitive);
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
    const TypeInfo& e = n->elementType;
    const bool single = n->arrayShape == ArrayShape::Single;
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
      if (!inlineStack_.insert(n).second) Fail("an object that holds itself in place");
      if (inlineStack_.size() > kMaxInlineNesting) Fail("objects held in place nest too deep");
      WriteRecord(n, -NewId());
      inlineStack_.erase(n);
      return;
    }
    auto it = ids_.find(n);
    if (it != ids_.end()) {
      Byte(kMemberReference);
      Int32(it->second);
      return;
    }
    const int32_t id = NewId();
    ids_.emplace(n, id);
    if (n->kind == NodeKind::String) {
      WriteRecord(n, id);  // where it first occurs; referenced afterwards
      return;
    }
    queue_.push_back(n);
    Byte(kMemberReference);
    Int32(id);
  }

  std::vector<uint8_t> out_;
  int32_t next_ = 1;
  std::unordered_map<const StreamNode*, int32_t> ids_;
  std::unordered_map<const ClassInfo*, int32_t> classIds_;
  std::unordered_map<std::string, int32_t> libraryIds_;
  std::unordered_set<const StreamNode*> inlineStack_;
  std::deque<const StreamNode*> queue_;
};

}  // namespace

std::vector<uint8_t> WriteObjectStream(const ObjectGraph& graph) { return Writer().Write(graph); }

}  // namespace knotwork
