#pragma once
// Hand-made object streams for tests: the records spelled out byte by byte,
// so a test can build exactly the stream another writer would.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace knotwork::testing {

class StreamBytes {
 public:
  StreamBytes& Byte(uint8_t b) { bytes.push_back(b); return *this; }
  StreamBytes& Int32(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  StreamBytes& Float(float f) {
    return Int32(static_cast<int32_t>(std::bit_cast<uint32_t>(f)));
  }
  StreamBytes& Double(double d) {
    const uint64_t u = std::bit_cast<uint64_t>(d);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  StreamBytes& String(const std::string& s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      Byte(n ? b | 0x80 : b);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  StreamBytes& Header(int32_t root = 1) { return Byte(0).Int32(root).Int32(-1).Int32(1).Int32(0); }
  StreamBytes& Library(int32_t id, const std::string& name) { return Byte(12).Int32(id).String(name); }
  StreamBytes& End() { return Byte(11); }
  StreamBytes& Ref(int32_t id) { return Byte(9).Int32(id); }
  StreamBytes& Null() { return Byte(10); }
  StreamBytes& Ints(int32_t id, std::initializer_list<int32_t> values) {
    Byte(15).Int32(id).Int32(static_cast<int32_t>(values.size())).Byte(8);
    for (int32_t v : values) Int32(v);
    return *this;
  }
  // ClassWithMembersAndTypes (library >= 0) or SystemClassWithMembersAndTypes
  // (library < 0) header; the caller appends the additional type infos, the
  // library id (for the former) and the values.
  StreamBytes& ClassHead(int32_t id, const std::string& name, std::initializer_list<std::string> members,
                         std::initializer_list<uint8_t> kinds, bool system = false) {
    Byte(system ? 4 : 5).Int32(id).String(name).Int32(static_cast<int32_t>(members.size()));
    for (const auto& m : members) String(m);
    for (uint8_t k : kinds) Byte(k);
    return *this;
  }
  std::vector<uint8_t> bytes;
};

}  // namespace knotwork::testing
