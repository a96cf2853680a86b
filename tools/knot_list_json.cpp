/*
 * Turns knot lists and decoded object graphs into JSON text, and JSON text back into an object
 * graph ready to be written as a level file. Both directions go through a small tree: the writers
 * build it and Print lays it out, while Sax fills it from nlohmann's parser and typed readers then
 * pick it apart. Numbers stay text in the tree, so they are converted once, by code that knows the
 * wanted type. A puzzle report uses the same tree to list a level's ends, regions and problems.
 */
#include "knot_list_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_set>

#include "model/knot_list_stream.h"
#include "model/level_problems.h"
#include "model/stream_names.h"
#include "model/vector3_serialization_surrogate.h"

namespace knotwork {

// JSON has no literal for NaN or the infinities, so they become quoted words that ParseFloat
// recognises. A whole value gets ".0" to show it is a float: 3 prints as 3.0, while 1e+10 already
// has its "e" and stays as it is.
std::string FloatToJson(float value) {
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);  // shortest round trip
  std::string text(buf, end);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

namespace {

// --- A small JSON tree -------------------------------------------------------
// Numbers keep their text: written, it is already formatted; read, it is
// converted by the reader that knows the wanted type (a float parsed straight
// from the text rounds once, as it must).

struct JsonMember;

// The kind decides which of the other fields means anything: text for scalars, items for arrays,
// members for objects. Null uses none of them.
struct Json {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;  // Number: the literal; String: the value; Bool: "true"/"false"
  std::vector<Json> items;
  std::vector<JsonMember> members;  // in order

  // The special members are declared here and defaulted below JsonMember, because that type holds
  // a Json by value and is still incomplete at this point. Defaulting them in place could make the
  // compiler copy or destroy a vector of an incomplete type.
  Json();
  Json(Kind k, std::string t);
  Json(const Json&);
  Json(Json&&) noexcept;
  Json& operator=(const Json&);
  Json& operator=(Json&&) noexcept;
  ~Json();

  static Json Number(std::string t) { return Json(Kind::Number, std::move(t)); }
  static Json Str(std::string t) { return Json(Kind::String, std::move(t)); }
  static Json Array() { return Json(Kind::Array, {}); }
  static Json Object() { return Json(Kind::Object, {}); }
  static Json Float(float f) {
    std::string t = FloatToJson(f);
    // FloatToJson returns the special values with their quotes. They are cut off here because
    // AppendString adds quotes when the tree is printed; otherwise the output would hold escaped
    // ones.
    return t[0] == '"' ? Str(t.substr(1, t.size() - 2)) : Number(std::move(t));
  }
  static Json Int(long long v) { return Number(std::to_string(v)); }
  static Json Ints(const std::vector<int>& v) {
    Json a = Array();
    a.items.reserve(v.size());
    for (int x : v) a.items.push_back(Int(x));
    return a;
  }
  Json& Add(std::string key, Json value);
};

struct JsonMember {
  std::string first;
  Json second;
};

Json::Json() = default;
Json::Json(Kind k, std::string t) : kind(k), text(std::move(t)) {}
Json::Json(const Json&) = default;
Json::Json(Json&&) noexcept = default;
Json& Json::operator=(const Json&) = default;
Json& Json::operator=(Json&&) noexcept = default;
Json::~Json() = default;

// Appends without looking for an equal key, so duplicates survive for the reader to report. The
// returned reference points into the vector and lasts until the next Add on the same object.
Json& Json::Add(std::string key, Json value) {
  members.push_back({std::move(key), std::move(value)});
  return members.back().second;
}

// Writes the string with its quotes, escaping what JSON requires plus the delete character. The
// index moves by a whole UTF-8 sequence at a time, not by a byte.
void AppendString(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\n') {
      out += "\\n", ++i;
    } else if (c == '\t') {
      out += "\\t", ++i;
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // Pass valid UTF-8 through; a damaged file's stray bytes become U+FFFD.
      int len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
      // The length is checked against the end of the string before the following bytes are read,
      // so a sequence cut off at the end is replaced, not read past.
      bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
      for (int k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80;
      if (ok && len == 3) {
        const auto c1 = static_cast<unsigned char>(s[i + 1]);
        ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0);  // overlong, surrogates
      }
      if (ok && len == 4) {
        const auto c1 = static_cast<unsigned char>(s[i + 1]);
        // After 0xf0 a second byte under 0x90 would be an overlong form of a shorter sequence;
        // after 0xf4 one from 0x90 up would lie beyond U+10FFFF.
        ok = !(c == 0xf0 && c1 < 0x90) && !(c == 0xf4 && c1 >= 0x90);
      }
      if (ok) {
        out.append(s.substr(i, static_cast<std::size_t>(len)));
        i += static_cast<std::size_t>(len);
      } else {
        out += "\\ufffd";
        // Skips just the one bad byte, so reading picks up again at the next: the bytes c3 41 give
        // U+FFFD followed by "A".
        ++i;
      }
    }
  }
  out += '"';
}

// Writes a value on a single line by recursion, so the tree's depth is the stack's depth.
// GraphToJson limits it for printed graphs; the knot list and report trees are a few levels deep.
void AppendInline(std::string& out, const Json& v) {
  switch (v.kind) {
    case Json::Kind::Null: out += "null"; return;
    case Json::Kind::Bool:
    // Falls in with Bool because both hold text that is already valid JSON and needs no quotes.
    case Json::Kind::Number: out += v.text; return;
    case Json::Kind::String: AppendString(out, v.text); return;
    case Json::Kind::Array:
      out += '[';
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        if (i) out += ", ";
        AppendInline(out, v.items[i]);
      }
      out += ']';
      return;
    case Json::Kind::Object:
      out += '{';
      for (std::size_t i = 0; i < v.members.size(); ++i) {
        if (i) out += ", ";
        AppendString(out, v.members[i].first);
        out += ": ";
        AppendInline(out, v.members[i].second);
      }
      out += '}';
      return;
  }
}

// The designer's layout: the root's members one per line, and a member that
// lists rows, knots or names gets one entry per line.
std::string Print(const Json& root) {
  std::string out;
  // There are no members to spread over lines, so a root that is a scalar, an array or an empty
  // object is printed inline.
  if (root.kind != Json::Kind::Object || root.members.empty()) {
    AppendInline(out, root);
    return out + "\n";
  }
  out += "{\n";
  for (std::size_t m = 0; m < root.members.size(); ++m) {
    const auto& [key, v] = root.members[m];
    out += "  ";
    AppendString(out, key);
    out += ": ";
    // An array gets one line per entry if at least one entry is an array, an object or a string.
    // Plain numbers such as colors stay on one line, knots get a line per triple, and an empty
    // array prints as [].
    bool tall = v.kind == Json::Kind::Array && !v.items.empty();
    if (tall) {
      tall = false;
      for (const Json& e : v.items) tall |= e.kind == Json::Kind::Array || e.kind == Json::Kind::Object || e.kind == Json::Kind::String;
    }
    if (tall) {
      out += "[\n";
      for (std::size_t i = 0; i < v.items.size(); ++i) {
        out += "    ";
        AppendInline(out, v.items[i]);
        out += i + 1 < v.items.size() ? ",\n" : "\n";
      }
      out += "  ]";
    } else {
      AppendInline(out, v);
    }
    out += m + 1 < root.members.size() ? ",\n" : "\n";
  }
  return out + "}\n";
}

// --- Object graph to JSON ----------------------------------------------------

class GraphToJson {
 public:
  // Shared references let a small stream stand for a huge tree; printing is
  // kept in proportion to the stream (every honest value costs a byte).
  explicit GraphToJson(std::size_t sourceBytes)
      : maxValues_(sourceBytes == 0 ? SIZE_MAX : sourceBytes * 8 + 100'000) {}

  // Each visit counts towards the limit, so a node reached by ten references counts ten times, as
  // it is printed ten times. Strings and primitive arrays cannot refer to other nodes and return
  // before the cycle check.
  Json Convert(const Value& v) {
    if (++emitted_ > maxValues_) throw std::runtime_error("the object graph is too large to print");
    switch (v.kind) {
      case Value::Kind::Null: return Json();
      case Value::Kind::Primitive: return FromPrimitive(v.primitive);
      case Value::Kind::Node: break;
    }
    const StreamNode* n = v.node;
    if (n->kind == NodeKind::String) return Json::Str(n->text);
    if (n->kind == NodeKind::PrimitiveArray) {
      Json a = Json::Array();
      a.items.reserve(n->primitives.size());
      // The elements go straight to FromPrimitive and skip the count at the top of Convert, so
      // they are added here in one step.
      emitted_ += n->primitives.size();
      if (emitted_ > maxValues_) throw std::runtime_error("the object graph is too large to print");
      for (uint64_t bits : n->primitives) a.items.push_back(FromPrimitive(Primitive{n->elementType->primitive, bits}));
      return a;
    }
    // The set holds just the nodes between the root and this one. Erasing the node on the way out
    // lets two siblings share it and both print it; finding it still in the set means a real
    // cycle.
    if (!onPath_.insert(n).second) throw std::runtime_error("the object graph refers back to itself; JSON cannot show that");
    if (onPath_.size() > kMaxDepth) throw std::runtime_error("the object graph nests too deep to print");
    Json out = n->kind == NodeKind::Array ? ConvertArray(*n) : ConvertObject(*n);
    onPath_.erase(n);
    return out;
  }

 private:
  // Convert calls itself for nested nodes, so this keeps a long chain of references from
  // exhausting the stack.
  static constexpr std::size_t kMaxDepth = 200;

  // A primitive carries its value as raw 64 bits, and its type says how to read them. The casts to
  // narrower signed types restore the sign: low bits 0xffff print as -1 for Int16 but as 65535 for
  // UInt16.
  static Json FromPrimitive(const Primitive& p) {
    switch (p.type) {
      case PrimitiveType::Boolean: return Json(Json::Kind::Bool, p.bits ? "true" : "false");
      case PrimitiveType::Single: return Json::Float(p.AsSingle());
      case PrimitiveType::Double: {
        // The same rules as FloatToJson, at double precision: quoted words for non-finite values,
        // shortest round-trip digits, and ".0" on whole values.
        const double d = std::bit_cast<double>(p.bits);
        if (std::isnan(d)) return Json::Str("NaN");
        if (std::isinf(d)) return Json::Str(d > 0 ? "Infinity" : "-Infinity");
        char buf[40];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
        std::string t(buf, end);
        if (t.find_first_of(".e") == std::string::npos) t += ".0";
        return Json::Number(t);
      }
      // Whole numbers exactly, from their own type (a double would round
      // the 64-bit ones).
      case PrimitiveType::UInt64: return Json::Number(std::to_string(p.bits));
      // Times and dates print as their raw 64-bit integers, with no conversion to a calendar or
      // clock form.
      case PrimitiveType::Int64:
      case PrimitiveType::TimeSpan:
      case PrimitiveType::DateTime: return Json::Number(std::to_string(static_cast<int64_t>(p.bits)));
      case PrimitiveType::UInt32: return Json::Number(std::to_string(static_cast<uint32_t>(p.bits)));
      case PrimitiveType::Int32: return Json::Number(std::to_string(p.AsInt32()));
      case PrimitiveType::Int16: return Json::Number(std::to_string(static_cast<int16_t>(p.bits)));
      case PrimitiveType::UInt16: return Json::Number(std::to_string(static_cast<uint16_t>(p.bits)));
      case PrimitiveType::SByte: return Json::Number(std::to_string(static_cast<int8_t>(p.bits)));
      case PrimitiveType::Byte: return Json::Number(std::to_string(static_cast<uint8_t>(p.bits)));
      default: return Json();  // kinds the reader never produces
    }
  }

  Json ConvertArray(const StreamNode& n) {
    Json a = Json::Array();
    a.items.reserve(n.values.size());
    for (const Value& e : n.values) a.items.push_back(Convert(e));
    return a;
  }

  // Goes by shape, not by class name: exactly the members x, y and z, in that order, all numeric.
  // Such a record prints as [x, y, z] instead of an object.
  static bool IsVector(const StreamNode& n) {
    const ClassInfo& c = *n.cls;
    if (c.memberNames != std::vector<std::string>{"x", "y", "z"}) return false;
    for (const Value& v : n.values)
      if (v.kind != Value::Kind::Primitive || !v.primitive.IsNumber()) return false;
    return true;
  }

  // A list record whose size fits its items prints as its entries.
  const StreamNode* ListItems(const StreamNode& n, std::size_t* size) {
    const Value* items = n.Member("_items");
    const Value* sz = n.Member("_size");
    // The count of three makes the match exact, so a record with further members keeps its object
    // form and loses nothing in print. Returning null sends the caller to that form.
    if (!items || !sz || !n.Member("_version") || n.cls->memberNames.size() != 3) return nullptr;
    if (sz->kind != Value::Kind::Primitive || sz->primitive.type != PrimitiveType::Int32) return nullptr;
    const int32_t s = sz->primitive.AsInt32();
    if (s < 0) return nullptr;
    *size = static_cast<std::size_t>(s);
    // Stands for a list without a backing array. It is returned with size 0, so the caller's loop
    // does not read its contents.
    static const StreamNode kEmpty;
    if (items->IsNull()) return s == 0 ? &kEmpty : nullptr;
    if (items->kind != Value::Kind::Node) return nullptr;
    const StreamNode* a = items->node;
    // The backing array may be longer than the list: with 8 slots and a size of 3, the first 3 are
    // printed and the spare ones are left out. A size beyond the array is inconsistent, and the
    // record then prints in full as an object.
    if (a->kind == NodeKind::Array && a->values.size() >= *size) return a;
    if (a->kind == NodeKind::PrimitiveArray && a->primitives.size() >= *size) return a;
    return nullptr;
  }

  // Tries the special forms first, vector and then list, and falls back to one JSON member per
  // field. A record that fails both tests is therefore still shown completely.
  Json ConvertObject(const StreamNode& n) {
    if (IsVector(n)) {
      const Vector3 v = Vector3SerializationSurrogate::SetObjectData(n);
      Json a = Json::Array();
      a.items = {Json::Float(v.x), Json::Float(v.y), Json::Float(v.z)};
      return a;
    }
    std::size_t size = 0;
    if (const StreamNode* items = ListItems(n, &size)) {
      Json a = Json::Array();
      for (std::size_t i = 0; i < size; ++i)
        a.items.push_back(items->kind == NodeKind::PrimitiveArray
                              ? FromPrimitive(Primitive{items->elementType->primitive, items->primitives[i]})
                              : Convert(items->values[i]));
      return a;
    }
    Json o = Json::Object();
    // Names and values are parallel arrays, matched by index.
    for (std::size_t i = 0; i < n.values.size(); ++i) o.Add(n.cls->memberNames[i], Convert(n.values[i]));
    return o;
  }

  // For a stream of 1,000 bytes the limit is 108,000 values. A source size of 0 turns the limit
  // off.
  std::size_t maxValues_;
  std::size_t emitted_ = 0;
  std::unordered_set<const StreamNode*> onPath_;
};

// Builds the layout that KnotListGraphFromJson reads back, with the same four keys. The references
// returned by Add are used up before the next Add on root, which may move the members.
Json KnotListJsonTree(const KnotLIst& list) {
  Json root = Json::Object();
  root.Add("colors", Json::Ints(list.colors));
  Json& knots = root.Add("knots", Json::Array());
  knots.items.reserve(list.knots.size());
  for (const Vector3& v : list.knots) {
    Json a = Json::Array();
    a.items = {Json::Float(v.x), Json::Float(v.y), Json::Float(v.z)};
    knots.items.push_back(std::move(a));
  }
  Json& rows = root.Add("connections", Json::Array());
  rows.items.reserve(list.connections.size());
  for (const auto& row : list.connections) rows.items.push_back(Json::Ints(row));
  root.Add("direction", Json::Ints(list.direction));
  return root;
}

// --- JSON text to tree -------------------------------------------------------

class Sax : public nlohmann::json_sax<nlohmann::json> {
 public:
  // The finished tree, complete once sax_parse has returned true. The open containers are tracked
  // by pointers into it, so the object must stay in place while parsing.
  Json root;
  std::string error;

  bool null() override { return Put(Json()); }
  bool boolean(bool v) override { return Put(Json(Json::Kind::Bool, v ? "true" : "false")); }
  bool number_integer(number_integer_t v) override { return Put(Json::Number(std::to_string(v))); }
  bool number_unsigned(number_unsigned_t v) override { return Put(Json::Number(std::to_string(v))); }
  // Takes the literal and ignores the parsed double: going through double to float would round
  // twice. Integers too big for 64 bits arrive here too, and ParseInt can then quote them as
  // typed.
  bool number_float(number_float_t, const string_t& s) override { return Put(Json::Number(s)); }
  bool string(string_t& s) override { return Put(Json::Str(s)); }
  bool binary(binary_t&) override { return Put(Json()); }
  bool start_object(std::size_t) override { return Open(Json::Object()); }
  bool key(string_t& k) override {
    // Held until the value arrives. A nested object may overwrite it, because Insert has already
    // used the outer key by the time the container opens.
    key_ = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Json::Array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (auto p = error.find("] "); error.starts_with("[json.exception") && p != std::string::npos) error.erase(0, p + 2);
    // Returning false stops the parser and makes sax_parse report failure; the message waits in
    // error.
    return false;
  }

 private:
  // Deeper than any level file needs, shallow enough for the stack.
  static constexpr std::size_t kMaxDepth = 64;

  // Puts the value where the parser currently stands: as the root, the next array item, or the
  // member named by key_. The returned pointer is what Open pushes as the new innermost container.
  Json* Insert(Json v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Json* top = stack_.back();
    if (top->kind == Json::Kind::Array) {
      top->items.push_back(std::move(v));
      return &top->items.back();
    }
    return &top->Add(key_, std::move(v));
  }
  bool Put(Json v) {
    Insert(std::move(v));
    return true;
  }
  bool Open(Json v) {
    // Up to 64 containers may be open at once; opening one more ends the parse. parse_error is not
    // called in that case, so the message is set here.
    if (stack_.size() >= kMaxDepth) {
      error = "the JSON nests deeper than a level file can";
      return false;
    }
    // Only the innermost open container grows, so the pointers to the open
    // ones stay valid.
    stack_.push_back(Insert(std::move(v)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  // Pointers to the open containers inside root, outermost first; they own nothing.
  std::vector<Json*> stack_;
  std::string key_;
};

const char* KindName(Json::Kind k) {
  switch (k) {
    case Json::Kind::Null: return "null";
    case Json::Kind::Bool: return "a boolean";
    case Json::Kind::Number: return "a number";
    case Json::Kind::String: return "a string";
    case Json::Kind::Array: return "an array";
    case Json::Kind::Object: return "an object";
  }
  return "?";
}

[[noreturn]] void Wrong(const std::string& place, const std::string& what) { throw JsonError(place + ": " + what); }

[[noreturn]] void Expected(const std::string& place, const char* wanted, const Json& got) {
  Wrong(place, std::string("expected ") + wanted + ", found " + KindName(got.kind));
}

// Reads into 64 bits so that a number too big for an int gets its own message: 3000000000 parses
// and then "does not fit a 32-bit int". In 1.5 or 1e3 the parse stops early, and the text is
// reported as not a whole number.
int32_t ParseInt(const Json& v, const std::string& place) {
  if (v.kind != Json::Kind::Number) Expected(place, "a whole number", v);
  int64_t x = 0;
  auto [end, ec] = std::from_chars(v.text.data(), v.text.data() + v.text.size(), x);
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && end == v.text.data() + v.text.size() &&
                                               (x < INT32_MIN || x > INT32_MAX)))
    Wrong(place, v.text + " does not fit a 32-bit int");
  if (ec != std::errc() || end != v.text.data() + v.text.size()) Wrong(place, "expected a whole number, found " + v.text);
  return static_cast<int32_t>(x);
}

float ParseFloat(const Json& v, const std::string& place) {
  // Accepts the three words FloatToJson writes, spelled exactly so; other strings are refused,
  // even one that holds digits.
  if (v.kind == Json::Kind::String) {
    if (v.text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (v.text == "Infinity") return std::numeric_limits<float>::infinity();
    if (v.text == "-Infinity") return -std::numeric_limits<float>::infinity();
    Wrong(place, "expected a number or \"NaN\", \"Infinity\", \"-Infinity\", found \"" + v.text + "\"");
  }
  if (v.kind != Json::Kind::Number) Expected(place, "a number", v);
  errno = 0;
  char* end = nullptr;
  const float f = std::strtof(v.text.c_str(), &end);  // rounds the decimal once, to float
  if (end != v.text.c_str() + v.text.size()) Wrong(place, "expected a number, found " + v.text);
  // Infinity has to be asked for by name, so a literal that overflows, such as 1e39, is an error.
  // One too small for a float is not refused and rounds towards zero.
  if (std::isinf(f)) Wrong(place, v.text + " is beyond the range of a float");
  return f;
}

// Finds the first member with this key; duplicates have been refused before it is called. A
// missing key is an error, which keeps "left out" apart from an explicit null. The result points
// into root and lives as long as it does.
const Json& Field(const Json& root, const char* key) {
  for (const auto& [k, v] : root.members)
    if (k == key) return v;
  Wrong(key, "missing (write null for an absent array)");
}

// The index is added to the place for each element, so an error in a nested row reads like
// "connections[3][1]: expected a whole number".
StreamNode* IntArray(ObjectGraph& g, const Json& v, const std::string& place) {
  if (v.kind != Json::Kind::Array) Expected(place, "an array of whole numbers or null", v);
  std::vector<int32_t> values;
  values.reserve(v.items.size());
  for (std::size_t i = 0; i < v.items.size(); ++i) values.push_back(ParseInt(v.items[i], place + "[" + std::to_string(i) + "]"));
  return g.AddInt32Array(values);
}

// Null and [] stay different in the file: null becomes a null reference, [] an array of length 0.
Value IntArrayOrNull(ObjectGraph& g, const Json& v, const std::string& place) {
  return v.kind == Json::Kind::Null ? Value::Null() : Value::Of(IntArray(g, v, place));
}

}  // namespace

std::string KnotListToJson(const KnotLIst& list) { return Print(KnotListJsonTree(list)); }

std::string ObjectGraphToJson(const ObjectGraph& graph) {
  // A new converter for each call starts with a zero count and an empty path, which also matters
  // after a conversion that threw halfway.
  return Print(GraphToJson(graph.sourceBytes).Convert(Value::Of(graph.root)));
}

// Checks in stages: JSON syntax, then the set of keys, then the type of each value while the graph
// is built. The first error throws, so no partial graph is returned. The lengths of the four
// arrays are not compared with one another.
ObjectGraph KnotListGraphFromJson(std::string_view json) {
  Sax sax;
  if (!nlohmann::json::sax_parse(json, &sax)) throw JsonError(sax.error.empty() ? "malformed JSON" : sax.error);
  const Json& root = sax.root;
  if (root.kind != Json::Kind::Object) Expected("the top level", "an object", root);
  static const std::set<std::string> kKeys = {"colors", "knots", "connections", "direction"};
  std::set<std::string> seen;
  for (const auto& [k, v] : root.members) {
    // An unknown key is refused, not ignored, so a misspelt member is named as such. The kept set
    // of seen keys does the same for one given twice, where Field would quietly use the first.
    if (!kKeys.count(k)) Wrong(k, "not a member of a knot list (colors, knots, connections, direction)");
    if (!seen.insert(k).second) Wrong(k, "given twice");
  }

  ObjectGraph g;
  const KnotListClasses cls = AddKnotListClasses(g);
  StreamNode* list = g.AddObject(cls.knotList);
  // The slots are addressed by number: 0 colors, 1 knots, 2 connections, 3 direction. They have to
  // match the member order of the class that AddKnotListClasses registers.
  list->values[0] = IntArrayOrNull(g, Field(root, "colors"), "colors");

  if (const Json& knots = Field(root, "knots"); knots.kind != Json::Kind::Null) {
    if (knots.kind != Json::Kind::Array) Expected("knots", "an array of [x, y, z] or null", knots);
    StreamNode* a = g.AddArray(TypeInfo::Class(stream_names::kVector3, stream_names::kEngineLibrary),
                               ArrayShape::Single, knots.items.size());
    for (std::size_t i = 0; i < knots.items.size(); ++i) {
      const std::string place = "knots[" + std::to_string(i) + "]";
      const Json& k = knots.items[i];
      // The two failures read differently: an array of the wrong length reports how many entries
      // it has, while another kind of value reports its type.
      if (k.kind != Json::Kind::Array || k.items.size() != 3) {
        if (k.kind == Json::Kind::Array) Wrong(place, "expected [x, y, z], found " + std::to_string(k.items.size()) + " numbers");
        Expected(place, "[x, y, z]", k);
      }
      Vector3 p;
      for (int c = 0; c < 3; ++c) p[c] = ParseFloat(k.items[static_cast<std::size_t>(c)], place + "[" + std::to_string(c) + "]");
      // Each knot becomes a record of its own in the graph, and the array slot refers to it.
      a->values[i] = Value::Of(Vector3SerializationSurrogate::GetObjectData(p, g, cls.vector));
    }
    list->values[1] = Value::Of(a);
  }

  if (const Json& rows = Field(root, "connections"); rows.kind != Json::Kind::Null) {
    if (rows.kind != Json::Kind::Array) Expected("connections", "an array of rows or null", rows);
    // An array whose elements are int arrays, so rows may differ in length and a single row may be
    // null.
    StreamNode* a = g.AddArray(TypeInfo::PrimitiveArray(PrimitiveType::Int32), ArrayShape::Jagged, rows.items.size());
    for (std::size_t i = 0; i < rows.items.size(); ++i)
      a->values[i] = IntArrayOrNull(g, rows.items[i], "connections[" + std::to_string(i) + "]");
    list->values[2] = Value::Of(a);
  }

  list->values[3] = IntArrayOrNull(g, Field(root, "direction"), "direction");
  g.root = list;
  return g;
}

// --- Puzzle report -----------------------------------------------------------

std::vector<std::string> FindPuzzleProblems(const KnotLIst& l) {
  // What the game refuses comes first, in the game's own words; then what
  // it allows but a designer should know about.
  std::vector<std::string> problems = LevelProblems(l);
  const std::size_t n = l.knots.size();
  // The checks below index colors by knot number, so they need one colour per knot. Without that,
  // just the problems found so far are returned.
  if (l.colors.size() != n) return problems;
  std::size_t uncoloured = 0;
  std::set<int> used;
  for (int c : l.colors) {
    // Colour 0 means uncoloured; a negative colour is neither counted here nor added to the used
    // ones.
    if (c == 0) ++uncoloured;
    else if (c > 0) used.insert(c);
  }
  std::vector<std::string> notes;
  if (uncoloured) notes.push_back(std::to_string(uncoloured) + " of " + std::to_string(n) + " knots are uncoloured");
  // Lines over uncoloured knots play, but a stored solution normally
  // colours every knot it covers.
  if (l.connections.size() == n && l.direction.size() == n)
    for (std::size_t k = 0; k < n && notes.size() < kMaxLevelProblems; ++k) {
      // A direction is a position in the knot's own connection row, not a knot number: with the
      // row [5, 8, 9], direction 2 steps onto knot 9. Values outside the row, and neighbours
      // outside the list, are skipped.
      const int d = l.direction[k];
      if (d < 0 || static_cast<std::size_t>(d) >= l.connections[k].size()) continue;
      const int m = l.connections[k][static_cast<std::size_t>(d)];
      if (m < 0 || static_cast<std::size_t>(m) >= n) continue;
      if (l.colors[k] == 0)
        notes.push_back("uncoloured knot " + std::to_string(k) + " has a line step");
      else if (l.colors[static_cast<std::size_t>(m)] == 0)
        notes.push_back("knot " + std::to_string(k) + " (colour " + std::to_string(l.colors[k]) + ") steps onto knot " +
                        std::to_string(m) + " of colour 0");
    }
  // Reports gaps in the numbering: if colours 1 and 3 are used, colour 2 "has no knots". The loop
  // also stops at the number of knots, so one absurdly high colour cannot make it run for billions
  // of rounds.
  const int maxColor = l.MaxColor();
  for (int c = 1; c <= maxColor && static_cast<std::size_t>(c) <= n && notes.size() < kMaxLevelProblems; ++c)
    if (!used.count(c)) notes.push_back("colour " + std::to_string(c) + " has no knots");
  // The cap in the loops above counts the notes alone, so a long list of the game's own problems
  // does not crowd them out.
  problems.insert(problems.end(), notes.begin(), notes.end());
  return problems;
}

// The problems are collected first but added to the tree last, because a query that fails appends
// its reason to them.
std::string PuzzleInfoJson(const KnotLIst& list) {
  std::vector<std::string> problems = FindPuzzleProblems(list);
  Json root = Json::Object();
  root.Add("knotCount", Json::Int(static_cast<long long>(list.knots.size())));
  root.Add("MaxColor", Json::Int(list.MaxColor()));
  auto pairs = [](const std::vector<std::array<int, 2>>& ps) {
    Json a = Json::Array();
    for (const auto& p : ps) a.items.push_back(Json::Ints({p[0], p[1]}));
    return a;
  };
  // The queries index freely; on a damaged puzzle they may fail, and the
  // reason goes to the problems.
  auto query = [&](const char* name, auto f) {
    try {
      // The query runs before Add is entered, so if it throws, nothing has been added yet and the
      // handler's null becomes the one entry for this name.
      root.Add(name, f());
    } catch (const std::out_of_range& e) {
      root.Add(name, Json());
      problems.push_back(std::string(name) + " fails: " + e.what());
    }
  };
  query("GetEnds", [&] { return Json::Ints(list.GetEnds()); });
  query("GetEndPairs", [&] { return pairs(list.GetEndPairs()); });
  query("FindNoColorRegions", [&] {
    Json a = Json::Array();
    for (const auto& r : list.FindNoColorRegions()) a.items.push_back(Json::Ints(r));
    return a;
  });
  query("CalculateAverageDistanceBetweenEnds", [&] { return Json::Float(list.CalculateAverageDistanceBetweenEnds()); });
  Json& p = root.Add("problems", Json::Array());
  // Moves the strings out of problems, which is not read again after this loop.
  for (auto& s : problems) p.items.push_back(Json::Str(std::move(s)));
  return Print(root);
}

}  // namespace knotwork
