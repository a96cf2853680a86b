#pragma once
// A knot in the scene: shows its colour by swapping its renderer's material
// for the colour controller's material of that colour index, remembers the
// player line it lies on and its neighbours in the order the instantiator
// met its edges.
#include <array>
#include <memory>
#include <vector>

#include "core/vector.h"
#include "engine/component.h"
#include "engine/rendering.h"
#include "play/i_knot.h"

namespace knotwork {

class ColorController;

class KnotBehaviour : public engine::ComponentOf<KnotBehaviour>, public IKnot {
 public:
  int color = 0;
  bool end = false;
  ColorController* cc = nullptr;
  // Optional light that glows in the knot's colour.
  engine::Light* ligth = nullptr;
  // Grid position; only the grid board sets it.
  Vector3Int position{0};
  // Refreshed each frame: whether a camera sees the knot's renderer.
  bool visible = false;
  int id = 0;
  // Neighbouring knot objects; only the grid board fills it.
  std::vector<engine::SceneObject*> connectedDots;
  // Whether the see-through material is shown.
  bool transparent = false;

  // IKnot
  int Id() const override { return id; }
  bool End() const override { return end; }
  bool Locked() const override { return _locked; }
  void SetLocked(bool locked) override { _locked = locked; }
  void Colorize(int c) override;
  int Color() const override { return color; }
  const std::shared_ptr<ILine>& Line() const override { return line; }
  void SetLine(std::shared_ptr<ILine> l) override { line = std::move(l); }
  const std::vector<IKnot*>& Neighbours() const override { return neighbours; }
  // The list itself, not a copy.
  const std::vector<IConnection*>& Connections() const override { return cons; }
  bool IsNeighbour(const IKnot* knot) const override;
  IConnection* GetConnectionToKnot(const IKnot* knot) const override;
  void AddConnection(IConnection* con, IKnot* neighbour) override;

  // Shows the see-through material of the current colour, or the normal one
  // again. Works also while locked.
  void MakeTransparent(bool transparent);

  // Connection objects by axis slot (1 to 6; slot 0 stays empty), filled only
  // by the grid board. (Named apart from Connections(), which lists the
  // IConnections in the order they were added.)
  std::array<engine::SceneObject*, 7>& ConnectionSlots() { return connections; }
  const std::array<engine::SceneObject*, 7>& ConnectionSlots() const { return connections; }

  engine::MeshRenderer* Renderer() const;

 protected:
  void EachFrame() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<ILine> line;
  std::array<engine::SceneObject*, 7> connections{};
  std::vector<IConnection*> cons;
  std::vector<IKnot*> neighbours;
  bool _locked = false;
};

}  // namespace knotwork
