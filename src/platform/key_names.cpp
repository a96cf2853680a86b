/*
 * Turns a key code into its readable lower-case name through a static table indexed by the enum
 * value; the strings are literals the caller must not free.
 */
#include "platform/backend.h"

namespace knotwork::platform {

const char* KeyName(KeyCode key) {
  static const char* const names[] = {
      "",
      "escape", "enter", "space", "backspace", "tab",
      "left", "right", "up", "down",
      "plus", "minus", "page up", "page down", "home", "end",
      "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
      "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
      "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
      "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
      "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
  };
  // Only the lengths are compared: two swapped names would still compile.
  static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(KeyCode::Count),
                "every KeyCode needs a name: add it to the table in KeyCode order");
  const int i = static_cast<int>(key);
  // Values outside the enum, negative ones included, get an empty name.
  if (i < 0 || i >= static_cast<int>(KeyCode::Count)) return "";
  return names[i];
}

}  // namespace knotwork::platform
