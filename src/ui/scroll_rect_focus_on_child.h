#pragma once
// Snaps a scroll view so that one child of its content sits at the
// viewport's origin (the level list): at start at once, and after every drag
// by a glide of `timeToReachChild` seconds to the nearest child. A touch on
// the view stops a running glide at its next frame.
#include "core/vector.h"
#include "engine/component.h"
#include "engine/widgets.h"

namespace knotwork {

class ScrollRectFocusOnChild : public engine::ComponentOf<ScrollRectFocusOnChild> {
 public:
  bool focusOnNearest = true;   // designer-set, not read
  float timeToReachChild = 0;   // designer-set, seconds
  bool includeVelocity = false; // designer-set: aim where the fling would go

  engine::ScrollView* rect = nullptr;  // the scroll view on this object
  bool _stop = false;

  // The content position that puts the nearest child at the viewport's
  // origin ((0, 0) without children).
  Vector2 NearestChildPosition() const;
  // Glides from the content's position to the nearest child.
  void MoveToNearest();

 protected:
  void OnCreation() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Routine Glide(Vector2 start, Vector2 aim);
  engine::Handlers<>::Id potentialDrag_ = 0, endDrag_ = 0;
};

}  // namespace knotwork
