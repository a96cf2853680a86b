#pragma once
// While the player draws one colour, every coloured knot and connection of
// the other colours shows its see-through material; afterwards the normal
// one again. Uncoloured objects are never touched.
#include <vector>

#include "core/event.h"
#include "engine/component.h"
#include "engine/handlers.h"

namespace knotwork {

class KnotBehaviour;
class MeshConnection;

class TransparentManager : public engine::ComponentOf<TransparentManager> {
 public:
  // Takes every active knot and mesh connection under `t` (itself included),
  // replacing the former lists.
  void AddObjects(engine::SceneObject* t);
  void MakeColorsTransparent(bool transparent);
  void ReverseColorsTransparent() { MakeColorsTransparent(!transparent); }
  void MakeColorsTransparentExcept(int color, bool transparent);

  const std::vector<KnotBehaviour*>& Knots() const { return knots; }
  const std::vector<MeshConnection*>& Connections() const { return connections; }
  bool Transparent() const { return transparent; }

 protected:
  // Subscribes before any start hook, so the instantiation on start is seen.
  void OnCreation() override;
  void OnDestroy() override;

 private:
  std::vector<KnotBehaviour*> knots;
  std::vector<MeshConnection*> connections;
  bool transparent = false;
  engine::FreshOnCopy<std::vector<Subscription>> subscriptions_;
};

}  // namespace knotwork
