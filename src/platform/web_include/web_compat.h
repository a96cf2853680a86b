// Included ahead of every file of the browser build: the few C++20 library
// pieces the browser toolchain's C++ library (emscripten 3.1.6) lacks,
// built on what its compiler and C library already have. Native builds
// never see this file.
#pragma once
#ifdef __cplusplus
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Its to_chars for float and double is declared deleted, and a deleted
// overload cannot be replaced; the name is redirected to a set that keeps
// the integer overloads and adds the shortest round-trip text for floating
// point (the fewest significant digits that read back as the same value).
namespace std {
template <class T>
  requires is_integral_v<T>
inline to_chars_result knotwork_to_chars(char* first, char* last, T value, int base = 10) {
  return to_chars(first, last, value, base);
}
template <class T>
inline to_chars_result knotwork_shortest_chars(char* first, char* last, T value, int maxDigits) {
  char buf[40];
  int n = 0;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    n = snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    const T back = static_cast<T>(strtod(buf, nullptr));
    if (back == value || value != value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, errc()};
}
inline to_chars_result knotwork_to_chars(char* first, char* last, float value) {
  return knotwork_shortest_chars(first, last, value, 9);
}
inline to_chars_result knotwork_to_chars(char* first, char* last, double value) {
  return knotwork_shortest_chars(first, last, value, 17);
}
}  // namespace std
#define to_chars knotwork_to_chars
#endif
