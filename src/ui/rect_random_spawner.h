#pragma once
// Drops a clone of a template at a random point of its own rectangle, turned
// by a random angle about z (the floating hint notices after a win).
#include "engine/component.h"
#include "engine/scene_object.h"

namespace knotwork {

class RectRandomSpawner : public engine::ComponentOf<RectRandomSpawner> {
 public:
  engine::SceneObject* prefab = nullptr;  // designer-set template
  float minRotation = 0;                  // degrees
  float maxRotation = 0;

  // The new object, a child of this rectangle.
  engine::SceneObject* Spawn();
};

}  // namespace knotwork
