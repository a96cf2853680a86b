/*
 * StartScaling records the current scale and resets the clock, then the Scale coroutine
 * interpolates frame by frame until the keyframes run out. Progress lives in the members, so
 * `scaling` keeps a second start from resetting it midway.
 */
#include "ui/scale_over_time.h"

#include <algorithm>

#include "engine/scene_object.h"

namespace knotwork {

void ScaleOverTime::StartScaling() {
  if (scaling) return;
  scaling = true;
  defaultScale = GetTransform().LocalScale();
  time = 0;
  index = 0;
  StartRoutine(Scale());
}

engine::Routine ScaleOverTime::Scale() {
  engine::Transform& t = GetTransform();
  for (bool first = true;; first = false) {
    // The first pass adds no time, so the first segment begins at time zero.
    if (!first) {
      time += DeltaTime();
      if (time >= times.at(static_cast<size_t>(index))) {
        // Carries the overshoot into the next segment: 0.55 s in a 0.5 s segment leaves 0.05 s.
        time -= times.at(static_cast<size_t>(index));
        index += 1;
      }
    }
    if (index < static_cast<int>(times.size())) {
      const Vector3 from = index == 0 ? defaultScale : defaultScale * scales.at(static_cast<size_t>(index - 1));
      const Vector3 to = defaultScale * scales.at(static_cast<size_t>(index));
      const float duration = times[static_cast<size_t>(index)];
      const float k = duration > 0 ? std::clamp(time / duration, 0.0f, 1.0f) : 1.0f;
      t.SetLocalScale(from + (to - from) * k);
      co_await engine::NextFrame{};
    } else {
      scaling = false;
      // No keyframes at all: nothing to end on, the scale stays.
      if (index > 0) t.SetLocalScale(defaultScale * scales.at(static_cast<size_t>(index - 1)));
      co_return;
    }
  }
}

}  // namespace knotwork
