#pragma once
// A connection drawn by a line renderer (its colour) with an optional mesh
// renderer (Colorize(material), MakeTransparent); the grid board uses it.
#include "core/vector.h"
#include "engine/component.h"
#include "engine/rendering.h"
#include "play/i_connection.h"

namespace knotwork {

class ColorController;

class ConnectionBehaviour : public engine::ComponentOf<ConnectionBehaviour>, public IConnection {
 public:
  IKnot* knot1 = nullptr;
  IKnot* knot2 = nullptr;
  ColorController* cc = nullptr;
  bool transparent = false;

  int Color() const { return color; }
  IKnot* Knot1() const override { return knot1; }
  IKnot* Knot2() const override { return knot2; }
  // The colour index and the line renderer's material.
  void Colorize(int c) override;
  // The mesh renderer's material only.
  void Colorize(const engine::MaterialRef& mat);
  void MakeTransparent(bool transparent);
  // Lays a rod from the object's present position along the one axis in
  // which the two points differ (x, else y, else z).
  void InitializeConnection(Vector3 pointA, Vector3 pointB);
  // Line-renderer connections keep their width.
  void SetConnectionWidth(float multiplier) {}

 private:
  int color = 0;
};

}  // namespace knotwork
