#pragma once
// Numbers on the end knots: each colour's two end knots carry the colour's
// number, drawn on the side of the knot that faces the camera, so a player
// who cannot tell two colours apart can still pair the ends. A colour scheme
// turns it on by activating its object; it follows the puzzle on display
// and makes its marks again when a new puzzle appears.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/rendering.h"

namespace knotwork {

namespace engine {
class Camera;
}
class KnotListInstantiator;

// A flat mesh of the number `n` in seven-segment figures, one unit high,
// centred on the origin in the x-y plane, seen from both sides.
engine::MeshRef NumberMesh(int n);

class EndKnotMarks : public engine::ComponentOf<EndKnotMarks> {
 public:
  KnotListInstantiator* instantiator = nullptr;
  engine::Camera* camera = nullptr;
  // The figures' colours: dark on light colours, light on dark ones.
  engine::MaterialRef darkInk;
  engine::MaterialRef lightInk;

  // The mark objects made for the puzzle on display (one per end knot).
  const std::vector<engine::SceneObject*>& Marks() const { return marks_; }

 protected:
  void EachFrame() override;
  void WhenDisabled() override;
  void AfterClone(const engine::CloneMap& map) override;

 private:
  void Build();
  void Clear();
  std::vector<engine::SceneObject*> marks_;
  std::vector<int> knots_;  // the knot id each mark sits on
  const void* builtFor_ = nullptr;
};

}  // namespace knotwork
