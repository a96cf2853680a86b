#pragma once
// A keyframed scale animation of its own scene object: segment i runs from
// keyframe i - 1 (the starting scale for the first) to keyframe i in
// times[i] seconds; scales are factors of the scale the object had when the
// animation started. The pulse of a finished line's knots.
#include <vector>

#include "core/vector.h"
#include "engine/component.h"

namespace knotwork {

class ScaleOverTime : public engine::ComponentOf<ScaleOverTime> {
 public:
  std::vector<Vector3> scales;  // designer-set: one factor per keyframe
  std::vector<float> times;     // designer-set: segment durations, seconds

  bool scaling = false;
  Vector3 defaultScale{1};
  float time = 0;
  int index = 0;

  // Ignored while an animation runs.
  void StartScaling();

 private:
  engine::Routine Scale();
};

}  // namespace knotwork
