#include "platform/debug_query.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/widgets.h"
#include "play/color_controller.h"
#include "play/i_knot.h"
#include "play/i_line.h"
#include "play/knot_list_instantiator.h"
#include "play/mesh_connection.h"
#include "progress/level_behaviour.h"
#include "progress/level_scriptable_object.h"

namespace knotwork::platform {

namespace {

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.3f", v);
  return buf;
}

std::string Rgb(const engine::Color& c) {
  auto b = [](float f) { return std::to_string(static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255))); };
  return "[" + b(c.r) + "," + b(c.g) + "," + b(c.b) + "]";
}

// A JSON string (names come from data files).
std::string Quoted(const std::string& v) {
  std::string q = "\"";
  for (char ch : v) {
    if (ch == '"' || ch == '\\') q += '\\';
    if (static_cast<unsigned char>(ch) >= 0x20) q += ch;
  }
  return q + "\"";
}

// The screen rectangle of a widget (pixels, origin bottom left).
struct Box {
  float x0, y0, x1, y1;
};
Box BoxOf(const engine::RectTransform& rt) {
  Vector3 c[4];
  rt.GetWorldCorners(c);
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Vector3& p : c) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// Every control on screen, as a finger would find it: its object's name,
// the first text on or under it, the part of it that shows (inside its
// scroll view and the screen; top-left origin), whether it takes presses.
std::string Controls(const engine::Scene& scene, Vector2Int screen) {
  std::string out = "[";
  bool first = true;
  for (engine::Selectable* c : scene.FindObjectsOfType<engine::Selectable>()) {
    if (!c->Enabled()) continue;
    const engine::RectTransform* rt = c->Object()->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    Box b = BoxOf(*rt);
    for (engine::SceneObject* o = c->Object()->Parent(); o; o = o->Parent())
      if (auto* view = o->GetComponent<engine::ScrollView>(); view && view != c)
        if (const engine::RectTransform* vp = view->Viewport()) {
          const Box v = BoxOf(*vp);
          b = {std::max(b.x0, v.x0), std::max(b.y0, v.y0), std::min(b.x1, v.x1), std::min(b.y1, v.y1)};
        }
    b = {std::max(b.x0, 0.0f), std::max(b.y0, 0.0f), std::min(b.x1, static_cast<float>(screen.x)),
         std::min(b.y1, static_cast<float>(screen.y))};
    if (b.x1 - b.x0 < 1 || b.y1 - b.y0 < 1) continue;
    std::string label;
    for (engine::Text* t : c->Object()->GetComponentsInChildren<engine::Text>(false))
      if (!t->text.empty()) {
        label = t->text;
        break;
      }
    out += first ? "{" : ",{";
    first = false;
    out += "\"name\":" + Quoted(c->Object()->Name()) + ",\"label\":" + Quoted(label) + ",\"x\":" + Num(b.x0) +
           ",\"y\":" + Num(static_cast<float>(screen.y) - b.y1) + ",\"w\":" + Num(b.x1 - b.x0) +
           ",\"h\":" + Num(b.y1 - b.y0) + ",\"interactable\":" + (c->IsInteractable() ? "true" : "false") + "}";
  }
  return out + "]";
}

// The level menu's entries: which level, open or not, won or not, stars.
std::string Levels(const engine::Scene& scene) {
  std::string out = "[";
  bool first = true;
  const engine::Color white{1, 1, 1, 1};
  for (LevelBehaviour* e : scene.FindObjectsOfType<LevelBehaviour>()) {
    auto* level = dynamic_cast<LevelScriptableObject*>(e->level);
    if (!level) continue;
    const int stars = (e->star1 && e->star1->color == white) + (e->star2 && e->star2->color == white) +
                      (e->star3 && e->star3->color == white);
    out += first ? "{" : ",{";
    first = false;
    out += "\"level\":" + Quoted(level->levelName) + ",\"open\":" + (e->button && e->button->interactable ? "true" : "false") +
           ",\"solved\":" + (e->solvedSymbol && e->solvedSymbol->Object()->ActiveSelf() ? "true" : "false") +
           ",\"stars\":" + std::to_string(stars) + "}";
  }
  return out + "]";
}

}  // namespace

std::string DebugState(const engine::Engine& engine, int64_t frame, float pixelRatio) {
  const engine::Scene& scene = engine.GetScene();
  const Vector2Int screen = engine.ScreenSize();
  std::string out = "{\"frame\":" + std::to_string(frame) + ",\"width\":" + std::to_string(screen.x) +
                    ",\"height\":" + std::to_string(screen.y) + ",\"pixelRatio\":" + Num(pixelRatio) +
                    ",\"scene\":\"" + scene.Name() + "\"";
  engine::Camera* cam = scene.MainCamera();
  KnotListInstantiator* inst = scene.FindObjectOfType<KnotListInstantiator>();
  if (cam) out += ",\"background\":" + Rgb(cam->backgroundColor);
  out += ",\"controls\":" + Controls(scene, screen) + ",\"levels\":" + Levels(scene);
  if (!inst || !inst->list || !cam) return out + ",\"knots\":[],\"solution\":[],\"solved\":false}";
  const KnotLIst& list = *inst->list;

  out += ",\"solved\":" + std::string(inst->AllLinesConnected() ? "true" : "false");
  out += ",\"palette\":[";
  if (inst->cc)
    for (size_t i = 0; i < inst->cc->colors.size(); ++i)
      out += (i ? "," : "") + (inst->cc->colors[i] ? Rgb(inst->cc->colors[i]->color) : std::string("null"));
  out += "],\"knots\":[";
  for (size_t id = 0; id < inst->knots.size(); ++id) {
    engine::SceneObject* o = inst->knots[id];
    IKnot* k = inst->Knot(static_cast<int>(id));
    if (!o || !k) continue;
    const Vector3 world = o->transform.Position();
    const Vector3 s = cam->WorldToScreenPoint(world);
    const Vector3 scale = o->transform.LossyScale();
    // The knot's radius on screen, from a point half a knot to its side.
    const Vector3 edge = cam->WorldToScreenPoint(world + cam->GetTransform().Right() * (0.5f * scale.x));
    // Whether a press right there reaches this knot first (what a drag
    // onto it needs): nothing nearer in the way, not the shape, not a knot.
    bool reachable = false;
    if (s.z > 0)
      if (auto hit = scene.Raycast(cam->ScreenPointToRay(Vector3(s.x, s.y, 0))))
        for (engine::SceneObject* h = hit->object; h; h = h->Parent())
          if (h == o) { reachable = true; break; }
    // Whether pressing there picks this knot to draw from: the first
    // coloured knot along the ray, through everything else.
    bool selectable = false;
    if (s.z > 0 && k->Color() != 0)
      for (const engine::RaycastHit& hit : scene.RaycastAll(cam->ScreenPointToRay(Vector3(s.x, s.y, 0)), 1e6f)) {
        IKnot* other = nullptr;
        for (engine::SceneObject* h = hit.object; h && !other; h = h->Parent())
          for (size_t j = 0; j < inst->knots.size() && !other; ++j)
            if (inst->knots[j] == h) other = inst->Knot(static_cast<int>(j));
        if (other && other->Color() != 0) {
          selectable = other == k;
          break;
        }
      }
    out += (id ? ",{" : "{");
    out += "\"id\":" + std::to_string(id) + ",\"color\":" + std::to_string(k->Color()) +
           ",\"end\":" + (k->End() ? "true" : "false") + ",\"x\":" + Num(s.x) +
           ",\"y\":" + Num(static_cast<float>(screen.y) - s.y) + ",\"depth\":" + Num(s.z) +
           ",\"radius\":" + Num(glm::length(Vector2(edge) - Vector2(s))) +
           ",\"reachable\":" + (reachable ? "true" : "false") +
           ",\"selectable\":" + (selectable ? "true" : "false") +
           ",\"inLine\":" + (k->Line() ? "true" : "false") + "}";
  }
  // Rods as drawn: their ends on screen with depth, and half their width in
  // pixels, so a test can tell what a rod hides.
  out += "],\"rods\":[";
  bool firstRod = true;
  for (size_t i = 0; i < inst->lines.size(); ++i)
    for (size_t j = 0; j < inst->lines[i].size(); ++j) {
      engine::SceneObject* r = inst->lines[i][j];
      if (!r || !r->ActiveInHierarchy()) continue;
      const engine::Transform& t = r->transform;
      const Vector3 half = t.TransformVector(Vector3(0, 1, 0));
      const Vector3 a = cam->WorldToScreenPoint(t.Position() - half), b = cam->WorldToScreenPoint(t.Position() + half);
      const Vector3 m = cam->WorldToScreenPoint(t.Position());
      const Vector3 side = cam->WorldToScreenPoint(t.Position() + cam->GetTransform().Right() * (0.5f * t.LossyScale().x));
      const MeshConnection* mc = r->GetComponent<MeshConnection>();
      out += firstRod ? "{" : ",{";
      firstRod = false;
      out += "\"color\":" + std::to_string(mc ? mc->Color : 0) + ",\"ax\":" + Num(a.x) + ",\"ay\":" +
             Num(static_cast<float>(screen.y) - a.y) + ",\"ad\":" + Num(a.z) + ",\"bx\":" + Num(b.x) +
             ",\"by\":" + Num(static_cast<float>(screen.y) - b.y) + ",\"bd\":" + Num(b.z) +
             ",\"halfWidth\":" + Num(glm::length(Vector2(side) - Vector2(m))) + "}";
    }
  out += "],\"solution\":[";
  bool first = true;
  for (int c = 1; c <= list.MaxColor(); ++c) {
    int at = -1;
    try {
      at = list.GetStartKnot(c);
    } catch (const std::out_of_range&) {
      continue;  // a colour merged away leaves no ends
    }
    out += first ? "{" : ",{";
    first = false;
    out += "\"color\":" + std::to_string(c) + ",\"path\":[";
    // Follow the stored line steps from the start end to the finish end.
    for (size_t steps = 0; at >= 0 && steps <= list.knots.size(); ++steps) {
      out += (steps ? "," : "") + std::to_string(at);
      at = list.GetNextKnot(at);
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

}  // namespace knotwork::platform
