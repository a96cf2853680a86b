#include "engine/scene_object.h"
#include "ui/time_since_level_load_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace knotwork {

std::string TimeSinceLevelLoadText::Format(double seconds) {
  // Rounded to the millisecond first, as a time span of whole milliseconds.
  const int64_t ms = std::llround(seconds * 1000.0);
  const int64_t whole = ms / 1000;
  char out[32];
  std::snprintf(out, sizeof out, "%lldm:%02llds", static_cast<long long>((whole / 60) % 60),
                static_cast<long long>(whole % 60));
  return out;
}

void TimeSinceLevelLoadText::OnCreation() {
  text = GetComponent<engine::Text>();
  if (text) text->text = prefix + Format(TimeSinceSceneLoad());
}

}  // namespace knotwork
