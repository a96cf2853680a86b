#pragma once
// The player's moves: pressing on a coloured knot selects it and starts (or
// resumes) that colour's line, dragging over neighbouring knots extends the
// line and colours what it passes, releasing ends the stroke. Enforces the
// drawing rules (neighbours only, never onto another colour's end knot,
// locked knots untouchable, crossing other colours only when allowed),
// counts the colourings for the star rating and raises the events the win
// test, the read-outs, the transparency manager and the sound listen to.
//
// A stroke takes a knot only where the pointer is over the knot as drawn
// (a few points of slack) and no surface hides it: the touch areas (the
// knots' colliders, wide for a thumb) pick the knot a press starts from, and
// the partner end knot a stroke heads for, but never a knot in passing. The
// pointer's way between two frames is followed in small steps, so a fast
// flick takes every knot it crosses and reaches the end knot it was flung
// at. A stroke let go one knot short of its partner end makes that end knot
// pulse.
//
// It also carries the touch line tree: every path of uncoloured knots a
// stroke could have meant, scored by how far the pointer stayed from it.
// The frame update only plants and clears it; growing it and committing a
// path are operations for controls.
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/vector.h"
#include "engine/component.h"
#include "engine/handlers.h"
#include "engine/routine.h"
#include "play/touch_line_leaf.h"

namespace knotwork {

namespace engine {
class Camera;
}
class IKnot;
class IConnection;
class ILine;
class KnotListInstantiator;

class InputController2 : public engine::ComponentOf<InputController2> {
 public:
  // The play camera for every ray cast and viewport conversion.
  engine::Camera* camera = nullptr;

  // After every colouring attempt.
  engine::FreshOnCopy<Event<>> onKnotColorized;
  engine::FreshOnCopy<Event<IKnot*>> onKnotSelected;
  // With the pressed knot, before the press cuts or clears anything: the
  // moment the board is as it was before this stroke.
  engine::FreshOnCopy<Event<IKnot*>> onStrokeStarting;
  // With the knot the line last ended at.
  engine::FreshOnCopy<Event<IKnot*>> onKnotDeselected;
  engine::FreshOnCopy<Event<std::shared_ptr<ILine>>> onLineFinished;
  // A stroke was let go one neighbour short of its colour's other end knot
  // (that knot), which pulses.
  engine::FreshOnCopy<Event<IKnot*>> onPartnerMissed;

  // Slack around a knot as drawn within which a stroke takes it, in points.
  static constexpr float kStrokeMarginPoints = 6;

  // From a selection until the button or finger is released.
  bool _selected = false;
  bool Selected() const { return _selected; }
  // A line may be drawn across another colour's line, cutting it.
  bool allowDestroyingOfLines = false;
  // Times the player coloured a non-end knot in a colour it did not have.
  int numberColorized = 0;
  bool OnlyVisibleKnots = false;
  KnotListInstantiator* instantiator = nullptr;

  void SelectKnot(Vector3 position);
  void DrawConnection(Vector3 position);
  void DrawConnectionSmart(Vector3 position);
  void ColorizeKnot(IKnot* knot);
  void ClearSelection();
  bool IsVisible(int knotId);
  // The knot a stroke at this screen point takes: the frontmost one drawn
  // under the point (or within the slack of it) that no surface hides;
  // null when there is none.
  IKnot* KnotUnderStroke(Vector3 screen) const;
  // The knot a press at this screen point selects (before the rules about
  // locked and uncoloured knots): the coloured knot drawn there, else the
  // first coloured one along the ray, through everything.
  IKnot* KnotToSelect(Vector3 screen) const;
  // Whether a surface of the puzzle lies between the camera and the knot.
  bool HiddenBySurface(const IKnot* knot) const;
  // The end knot of the current colour that the line has still to reach;
  // null when nothing is selected or the line has both.
  IKnot* Partner() const;
  void ReverseAllowingDestroyingOfLines() { allowDestroyingOfLines = !allowDestroyingOfLines; }
  void ReverseActive() { SetEnabled(!Enabled()); }
  void DispatchKnotColorized() { onKnotColorized.Raise(); }

  // The touch line tree.
  void CreateFirstLeaf();
  void UpdateTouchLineTree();
  void TryColorizeWithTouchLine(IKnot* knot);
  void FilterOnlayShortestLeafs(std::vector<std::shared_ptr<TouchLineLeaf>>& leafs);
  int GetLengthOfLeaf(const TouchLineLeaf* leaf) const;
  bool LineIsNeighbour(const TouchLineLeaf* leaf, const IKnot* knot) const;
  bool LineContainsKnot(const TouchLineLeaf* leaf, const IKnot* knot) const;

  // State for read-outs, hints and tests.
  IKnot* Last() const { return last; }
  int CurrentColor() const { return color; }
  const std::vector<Vector2>& Positions() const { return positions; }
  std::vector<Vector2>& Positions() { return positions; }
  const std::vector<IKnot*>& KnotsColorized() const { return knotsColorized; }
  const std::vector<IConnection*>& ConnectionsColorized() const { return connectionsColorized; }
  const std::vector<std::shared_ptr<TouchLineLeaf>>& Leafs() const { return leafs; }
  const std::vector<int>& VisibleKnots() const { return visibleKnots; }
  float MaxDist() const { return maxDist; }

 protected:
  void OnStart() override;
  void EachFrame() override;
  void WhenDisabled() override;
  void OnDestroy() override;

 private:
  void StartLine(IKnot* knot);
  // Follows the pointer from where it was last seen to `to` in steps of a
  // few points, drawing at each.
  void StrokeTo(Vector3 to);
  // Links the partner end knot when the pointer is over its touch area and
  // the line ends next to it.
  void ReachPartner(Vector3 screen);
  // The drawing rules for a knot the pointer is over.
  void DrawOnto(IKnot* knot);
  // Drawn radius and touch-area radius of a knot on screen, in pixels, and
  // its screen point (z the depth in front of the camera).
  struct OnScreen {
    Vector3 at{0};
    float drawn = 0;
    float touch = 0;
  };
  OnScreen Project(const IKnot* knot) const;
  // Every knot by id; a knot that is missing gets an empty entry.
  void ProjectAll(std::vector<OnScreen>& out) const;
  IKnot* KnotUnder(Vector3 screen, const std::vector<OnScreen>& all) const;
  void EndStroke();
  engine::Routine Pulse(engine::SceneObject* knot);
  std::shared_ptr<TouchLineLeaf> MakeLeaf(std::shared_ptr<TouchLineLeaf> parent, IKnot* knot, double distance);
  Vector2 ViewportOf(const IKnot* knot) const;
  Vector2 ViewportOfScreen(Vector3 screen) const;

  std::vector<int> visibleKnots;
  std::vector<Vector2> positions;
  std::vector<IKnot*> knotsColorized;
  std::vector<IConnection*> connectionsColorized;
  int color = 0;
  IKnot* last = nullptr;
  std::vector<std::shared_ptr<TouchLineLeaf>> leafs;
  float maxDist = 0.2f;
  Vector3 pointer_{0};
  bool pointerKnown_ = false;
  // Knots a stroke has tried this frame.
  std::vector<IKnot*> tried_;
};

// The scene object's world position of a knot component.
Vector3 KnotWorldPosition(const IKnot* knot);

}  // namespace knotwork
