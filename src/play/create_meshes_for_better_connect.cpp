/*
 * Collects the viewport position of each non-null connected dot of a knot in a local list that
 * ends with the call.
 */
#include "play/create_meshes_for_better_connect.h"

#include <vector>

#include "engine/camera.h"
#include "engine/scene_object.h"
#include "play/knot_behaviour.h"

namespace knotwork {

void CreateMeshesForBetterConnect::CreateMeshes(const KnotBehaviour& knot) const {
  if (!cam) return;
  std::vector<Vector3> points;
  for (engine::SceneObject* dot : knot.connectedDots)
    if (dot) points.push_back(cam->WorldToViewportPoint(dot->transform.Position()));
}

}  // namespace knotwork
