#pragma once
// Internal to the engine: routes pointer presses, moves and releases of each
// frame's input snapshot to the widgets (see widgets.h for the rules), and
// keeps the pointers that went down on a widget out of the scene's input.
#include <map>
#include <set>

#include "engine/input.h"
#include "engine/widgets.h"

namespace knotwork::engine {

class Scene;

class PointerRouter {
 public:
  void Route(Scene& scene, const InputSnapshot& input);
  // A control is going away: no pointer may keep it.
  void Forget(const Component* c);
  // The control a press at this screen point would reach (null: none), and
  // whether a graphic is there at all.
  static Graphic* TopmostGraphic(Scene& scene, Vector2 screen);
  // Whether the pointer (-1 the mouse, else a finger) went down on a
  // raycast-target graphic: then, from that press until and with the frame
  // it lifts in, it is the widgets' alone.
  bool Claimed(int id) const { return claimed_.count(id) > 0; }
  bool AnyClaimed() const { return !claimed_.empty(); }
  // The frame's input as the scene's components read it: without the
  // claimed pointers.
  InputSnapshot ForScene(const InputSnapshot& in) const;

 private:
  struct Pointer {
    Selectable* press = nullptr;
    Selectable* drag = nullptr;
    Vector2 pressAt{0};
    Vector2 last{0};
    bool dragging = false;
    bool clickCancelled = false;
    bool claimed = false;
  };
  void Down(Scene& scene, int id, Vector2 p);
  void Move(int id, Vector2 p);
  void Up(Scene& scene, int id, Vector2 p, bool cancelled);
  std::map<int, Pointer> pointers_;
  // Claimed pointers of the frame routed last, those released in it too.
  std::set<int> claimed_;
};

}  // namespace knotwork::engine
