#include "knot_list_json.h"

#include <charconv>
#include <cmath>

namespace knotwork {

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

void AppendInts(std::string& out, const std::vector<int>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(values[i]);
  }
  out += ']';
}

template <typename T, typename F>
void AppendRows(std::string& out, const std::vector<T>& rows, F appendRow) {
  if (rows.empty()) {
    out += "[]";
    return;
  }
  out += "[\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out += "    ";
    appendRow(rows[i]);
    out += i + 1 < rows.size() ? ",\n" : "\n";
  }
  out += "  ]";
}

}  // namespace

std::string KnotListToJson(const KnotLIst& list) {
  std::string out = "{\n  \"colors\": ";
  AppendInts(out, list.colors);
  out += ",\n  \"knots\": ";
  AppendRows(out, list.knots, [&](const Vector3& v) {
    out += '[' + FloatToJson(v.x) + ", " + FloatToJson(v.y) + ", " + FloatToJson(v.z) + ']';
  });
  out += ",\n  \"connections\": ";
  AppendRows(out, list.connections, [&](const std::vector<int>& row) { AppendInts(out, row); });
  out += ",\n  \"direction\": ";
  AppendInts(out, list.direction);
  out += "\n}\n";
  return out;
}

}  // namespace knotwork
