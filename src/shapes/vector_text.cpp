/*
 * Joins three coordinates, each in the shortest round-trip form of std::to_chars.
 */
#include "shapes/vector_text.h"

#include <charconv>

namespace knotwork::shapes {

namespace {
std::string FloatText(float f) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
  // to_chars writes no terminating null, so result.ptr marks the end.
  return std::string(buffer, result.ptr);
}
}  // namespace

std::string VectorText(const Vector3& v) {
  return "(" + FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z) + ")";
}

}  // namespace knotwork::shapes
