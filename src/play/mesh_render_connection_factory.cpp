/*
 * Builds a rod in a fixed order: place the clone halfway between the knots, turn it, size it, then
 * fill in its MeshConnection and give it colour 0.
 */
#include "play/mesh_render_connection_factory.h"

#include <stdexcept>

#include "engine/scene.h"
#include "play/mesh_connection.h"

namespace knotwork {

engine::SceneObject* MeshRenderConnectionFactory::CreateConnection(IKnot* knont1, IKnot* knot2, Vector3 position1,
                                                                   Vector3 position2, engine::SceneObject* trans) {
  if (!prefab)
    throw std::logic_error("MeshRenderConnectionFactory has no rod template: set prefab in the scene set-up");
  engine::SceneObject* rod =
      GetScene().Instantiate(*prefab, position1 + (position2 - position1) * 0.5f, Quaternion(1, 0, 0, 0), trans);
  // Forward at the second knot, then the long (y) axis onto forward.
  rod->transform.LookAt(position2, Vector3(0, 1, 0));
  rod->transform.Rotate(Vector3(1, 0, 0), 90, engine::Space::Self);
  auto* mc = rod->GetComponent<MeshConnection>();
  if (!mc) throw std::logic_error("the rod template needs a MeshConnection");
  // The template is two units long, so half the distance is the right y scale: knots 4 apart give
  // 2, and 2 times 2 spans them.
  mc->scale = Vector3(0.3f, Distance(position1, position2) * 0.5f, 0.3f);
  mc->SetScale();
  mc->knot1 = knont1;
  mc->knot2 = knot2;
  mc->cc = cc;
  // Must follow the assignment of `cc`, whose palette Colorize reads for the material.
  mc->Colorize(0);
  return rod;
}

}  // namespace knotwork
