#pragma once
// Internal to the engine: routes pointer presses, moves and releases of each
// frame's input snapshot to the widgets (see widgets.h for the rules).
#include <map>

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

 private:
  struct Pointer {
    Selectable* press = nullptr;
    Selectable* drag = nullptr;
    Vector2 pressAt{0};
    Vector2 last{0};
    bool dragging = false;
    bool clickCancelled = false;
  };
  void Down(Scene& scene, int id, Vector2 p);
  void Move(int id, Vector2 p);
  void Up(Scene& scene, int id, Vector2 p, bool cancelled);
  std::map<int, Pointer> pointers_;
};

}  // namespace knotwork::engine
