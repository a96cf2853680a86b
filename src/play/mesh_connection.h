#pragma once
// A solid rod between two knots, the connection used in play. A coloured
// rod is drawn 1.15 times as thick as an uncoloured one; `scale` keeps the
// unwidened base size (x and z across, y along).
#include "core/vector.h"
#include "engine/component.h"
#include "play/i_connection.h"

namespace knotwork {

class ColorController;

class MeshConnection : public engine::ComponentOf<MeshConnection>, public IConnection {
 public:
  IKnot* knot1 = nullptr;
  IKnot* knot2 = nullptr;
  ColorController* cc = nullptr;
  bool transparent = false;
  int Color = 0;
  Vector3 scale{1};

  IKnot* Knot1() const override { return knot1; }
  IKnot* Knot2() const override { return knot2; }
  void Colorize(int color) override;
  void MakeTransparent(bool transparent);
  void SetScale();
};

}  // namespace knotwork
