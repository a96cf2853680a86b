#pragma once
// Interface widgets: logic and layout only; the renderer draws them.
//
// A Canvas sits on a root object and covers the screen. Its object's
// transform maps canvas units to screen pixels (placed at the screen's
// centre, scaled by the canvas's scale factor), so every widget's world
// position is a screen position in pixels. Canvas units scale with the
// screen: a canvas with reference resolution 1080 x 1920 is 1080 units wide
// on a 540-pixel-wide screen (matching width and height as set).
//
// Every widget object carries a RectTransform:
//   size   = (anchorMax - anchorMin) * parent size + sizeDelta
//   the object's local position (its pivot) = the anchor reference point in
//   the parent rectangle + anchoredPosition,
// where the anchor reference point is the point between anchorMin and
// anchorMax picked by the pivot. The layout pass (after set-up, at the end of
// every frame, and on Scene::ForceLayoutUpdate) moves objects so that their
// anchored positions hold when a parent rectangle changes.
//
// Pointer routing: a press (mouse button 0 or a finger) goes to the topmost
// raycast-target graphic under it (canvases by sortOrder, then drawing
// order: later siblings and children on top), and from there to the nearest
// control on that object or its parents. A control that is not
// interactable swallows the press (what is under it is hidden by it). A
// pointer that moves more than kDragThreshold pixels starts a drag on the
// nearest scroll view (or slider) instead, and the press no longer clicks.
#include <string>
#include <vector>

#include "core/vector.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/handlers.h"

namespace knotwork::engine {

class Canvas;
class Graphic;

constexpr float kDragThreshold = 10.0f;  // pixels

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public ComponentOf<RectTransform> {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // Resolved width and height in canvas units.
  Vector2 Size() const;
  // The rectangle in the object's own space (the pivot is the origin).
  Rect GetRect() const;
  // Corners in world space (screen pixels under a canvas): bottom left, top
  // left, top right, bottom right.
  void GetWorldCorners(Vector3 corners[4]) const;
  bool ContainsScreenPoint(Vector2 screen) const;
  // A screen point in this rectangle's own space (pivot at the origin).
  Vector2 ScreenToLocal(Vector2 screen) const;
  // Sets the width or height by changing sizeDelta.
  void SetSize(Vector2 size);

  RectTransform* ParentRect() const;
  Canvas* GetCanvas() const;

  // Takes the object's present local position as its place under its
  // present parent (the anchored position follows from it). The engine calls
  // it when the rectangle is added, cloned or moved to another parent, so a
  // clone placed by its local position stays where it was put.
  void Rebase() { lastReference_ = AnchorReference(); }

  // Raised by the layout pass when the resolved size changed.
  Handlers<> onDimensionsChanged;

  Registry RegistryKind() const override { return Registry::Rect; }

 private:
  friend class WidgetLayout;
  Vector2 AnchorReference() const;
  // The anchor reference point the object's position was last measured
  // from: anchoredPosition = local position - lastReference_.
  Vector2 lastReference_{0};
  Vector2 lastSize_{-1, -1};
};

class Canvas : public ComponentOf<Canvas> {
 public:
  // Scale with the screen: the factor blends width and height ratios to the
  // reference resolution (0 width only, 1 height only), geometrically.
  bool scaleWithScreen = true;
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  float ScaleFactor() const;
  // The canvas size in canvas units.
  Vector2 Size() const;
  // Screen pixels to canvas units with the origin at the bottom left.
  Vector2 ScreenToCanvasPoint(Vector2 screen) const;
  Vector2 CanvasToScreenPoint(Vector2 canvas) const;

  // Every live graphic below the canvas in drawing order (first drawn first).
  std::vector<Graphic*> GraphicsInDrawOrder() const;

  Registry RegistryKind() const override { return Registry::Canvas; }
};

// Anything drawn on a canvas.
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  RectTransform* GetRectTransform() const { return GetComponent<RectTransform>(); }
  // The colour the renderer uses: `color` times the tint of a control that
  // has this graphic as its target.
  Color DrawColor() const;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public ComponentOf<Image, Graphic> {
 public:
  std::string sprite;  // the picture by name (icons are drawn from shapes by the renderer)
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to [0, 1]

 private:
  float fillAmount_ = 1;
};

class RawImage : public ComponentOf<RawImage, Graphic> {
 public:
  std::string texture;
  Rect uvRect{0, 0, 1, 1};
};

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public ComponentOf<Text, Graphic> {
 public:
  std::string text;
  float fontSize = 36;  // canvas units
  TextAlignment alignment = TextAlignment::MiddleCenter;
  Text() { raycastTarget = false; }
};

// What the pointer router knows about a control.
struct PointerEvent {
  int pointerId = -1;     // -1 the mouse, else the finger id
  Vector2 position{0};    // screen pixels
  Vector2 delta{0};       // since the last event of this pointer
  Vector2 pressPosition{0};
};

class Selectable : public Component {
 public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
  bool IsPressed() const { return pressed_; }
  Color CurrentTint() const;

  // Pointer callbacks, called by the router (and by tests that want to poke
  // a control without a pointer).
  virtual void PointerDown(const PointerEvent& e);
  virtual void PointerUp(const PointerEvent& e);
  virtual void PointerClick(const PointerEvent& e) {}
  virtual bool HandlesPress() const { return true; }
  virtual bool HandlesDrag() const { return false; }
  virtual bool DragsAtOnce() const { return false; }
  virtual void PotentialDrag(const PointerEvent& e) {}
  virtual void BeginDrag(const PointerEvent& e) {}
  virtual void Drag(const PointerEvent& e) {}
  virtual void EndDrag(const PointerEvent& e) {}

 protected:
  void AfterClone(const CloneMap& map) override { map.Remap(targetGraphic); }
  void WhenDisabled() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

class Button : public ComponentOf<Button, Selectable> {
 public:
  // Run on a click (press and release on the button) while interactable.
  Handlers<> onPress;
  void PointerClick(const PointerEvent& e) override;
  // A click from code, as a pointer would give it.
  void Click();
};

class Toggle;

class ToggleGroup : public ComponentOf<ToggleGroup> {
 public:
  bool allowSwitchOff = false;
  std::vector<Toggle*> Toggles() const;
  Toggle* ActiveToggle() const;
};

class Toggle : public ComponentOf<Toggle, Selectable> {
 public:
  Graphic* graphic = nullptr;     // the check mark, shown while on
  ToggleGroup* group = nullptr;
  // Run with the new value whenever the value changes (never when it is
  // set to what it already is).
  Handlers<bool> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void PointerClick(const PointerEvent& e) override;

 protected:
  void AfterClone(const CloneMap& map) override;
  void OnCreation() override { ShowGraphic(); }

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = true;
};

class Slider : public ComponentOf<Slider, Selectable> {
 public:
  bool wholeNumbers = false;
  // The fill and handle the renderer draws; the pointer maps along this
  // slider's own rectangle, left to right.
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  // Run with the new value whenever the value changes.
  Handlers<float> onValueChanged;

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  // Changing a bound clamps the value again (telling the handlers if that
  // changes it).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  bool HandlesDrag() const override { return true; }
  bool DragsAtOnce() const override { return true; }
  void PointerDown(const PointerEvent& e) override;
  void Drag(const PointerEvent& e) override;

 protected:
  void AfterClone(const CloneMap& map) override;

 private:
  void Set(float v, bool notify);
  void FromPointer(Vector2 screen);
  float min_ = 0, max_ = 1, value_ = 0;
};

enum class ScrollMovement { Unrestricted, Clamped };

// A scroll view: the content rectangle moves under the viewport when
// dragged, and glides on with decaying velocity after release (inertia).
class ScrollView : public ComponentOf<ScrollView, Selectable> {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // null: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Unrestricted;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the velocity left after one second
  Vector2 velocity{0};              // canvas units per second

  // A finger or the mouse went down on the view (a drag may follow).
  Handlers<> onPotentialDrag;
  Handlers<> onBeginDrag;
  Handlers<> onEndDrag;

  bool Dragging() const { return dragging_; }
  RectTransform* Viewport() const;
  void StopMovement() { velocity = Vector2(0); }

  bool HandlesPress() const override { return false; }
  bool HandlesDrag() const override { return true; }
  void PotentialDrag(const PointerEvent& e) override;
  void BeginDrag(const PointerEvent& e) override;
  void Drag(const PointerEvent& e) override;
  void EndDrag(const PointerEvent& e) override;

 protected:
  void EachFrame() override;
  void AfterClone(const CloneMap& map) override;

 private:
  void MoveContent(Vector2 delta);
  void Clamp();
  bool dragging_ = false;
  Vector2 dragVelocity_{0};
  double lastDragTime_ = 0;
};

}  // namespace knotwork::engine
