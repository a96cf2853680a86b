/*
 * Draws x, y and an angle in that fixed order, so a seed repeats the placement, then instantiates
 * the template as a child and positions it.
 */
#include "engine/scene_object.h"
#include "ui/rect_random_spawner.h"

#include <cstdio>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "core/log.h"
#include "core/random.h"
#include "engine/scene.h"
#include "engine/widgets.h"

namespace knotwork {

engine::SceneObject* RectRandomSpawner::Spawn() {
  if (!prefab) throw std::logic_error("RectRandomSpawner has no prefab: set `prefab` to a template in the scene set-up");
  auto* rt = GetComponent<engine::RectTransform>();
  // Without a RectTransform the size is zero and the clone lands at the parent's origin.
  const Vector2 size = rt ? rt->Size() : Vector2(0);
  const float w = size.x, h = size.y;
  const float r1 = Random::Range(0.0f, 1.0f);
  const float r2 = Random::Range(0.0f, 1.0f);
  // Shifts the draw so that the middle is zero: width 200 and r1 = 0.75 give x = 50.
  const float x = r1 * w - w * 0.5f;
  const float y = r2 * h - h * 0.5f;
  char line[96];
  std::snprintf(line, sizeof line, "(%.2f, %.2f, %.2f)", x, y, 0.0);
  Log::Info(line);
  const float degrees = Random::Range(minRotation, maxRotation);
  const Quaternion rotation = glm::angleAxis(glm::radians(degrees), Vector3(0, 0, 1));
  engine::SceneObject* spawned = GetScene().Instantiate(*prefab, Object());
  spawned->transform.SetLocalPosition(Vector3(x, y, 0));
  spawned->transform.SetRotation(rotation);
  return spawned;
}

}  // namespace knotwork
