#include "platform/debug_query.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/widgets.h"
#include "game/play_scene.h"
#include "model/knot_list_stream.h"
#include "play/color_controller.h"
#include "play/i_knot.h"
#include "play/i_line.h"
#include "play/input_controller2.h"
#include "play/knot_list_instantiator.h"
#include "play/mesh_connection.h"
#include "play/static_level_dat.h"
#include "tutorial/tutorial_manager.h"
#include "settings/audio_settings.h"
#include "settings/background_setting.h"
#include "settings/color_setting.h"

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

// The look and sound on display and where the options sheet's controls
// are, so a test can change them by real taps.
std::string Settings(const engine::Scene& scene, const Vector2Int& screen) {
  const game::PlayScene& ps = game::CurrentPlayScene();
  // Only while the play scene set up last is the one on display.
  if (!ps.instantiator || scene.FindObjectOfType<KnotListInstantiator>() != ps.instantiator) return "";
  const game::Looks& l = ps.looks;
  std::string out = ",\"settings\":{";
  out += "\"scheme\":" + std::to_string(l.colorSettings ? l.colorSettings->currentSetting : -1);
  out += ",\"background\":" + std::to_string(l.backgrounds ? l.backgrounds->current : -1);
  out += ",\"stars\":" + std::string(l.stars && l.stars->ActiveInHierarchy() ? "true" : "false");
  out += ",\"musicMuted\":" + std::string(ps.music && ps.music->mute ? "true" : "false");
  out += ",\"soundMuted\":" + std::string(ps.blip && ps.blip->mute ? "true" : "false");
  const game::OptionsScreen& o = ps.optionsScreen;
  out += ",\"optionsOpen\":" + std::string(o.IsOpen() ? "true" : "false");
  out += ",\"controls\":{";
  const engine::RectTransform* list = nullptr;
  if (o.sheet)
    if (engine::SceneObject* card = o.sheet->FindChild("Card"))
      if (engine::SceneObject* view = card->FindChild("List")) list = view->GetComponent<engine::RectTransform>();
  engine::Rect view{0, 0, 0, 0};
  if (list) {
    Vector3 k[4];
    list->GetWorldCorners(k);
    view = {k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
  }
  bool first = true;
  auto add = [&](const std::string& name, const engine::Component* c, bool inList) {
    if (!c || !c->Object()) return;
    Vector3 k[4];
    c->GetComponent<engine::RectTransform>()->GetWorldCorners(k);
    const Vector2 centre = Vector2((k[0] + k[2]) * 0.5f);
    const bool shown = c->Object()->ActiveInHierarchy() && (!inList || view.Contains(centre));
    out += (first ? "\"" : ",\"") + name + "\":{\"x\":" + Num(centre.x) +
           ",\"y\":" + Num(static_cast<float>(screen.y) - centre.y) + ",\"visible\":" + (shown ? "true" : "false") + "}";
    first = false;
  };
  add("gear", o.gear, false);
  add("close", o.close, false);
  if (list) {
    // Where a drag scrolls the list without catching a slider: its left edge.
    out += std::string(first ? "\"" : ",\"") + "list\":{\"x\":" + Num(view.x + 30) + ",\"y\":" +
           Num(static_cast<float>(screen.y) - (view.y + view.height * 0.5f)) + ",\"top\":" +
           Num(static_cast<float>(screen.y) - (view.y + view.height)) + ",\"bottom\":" +
           Num(static_cast<float>(screen.y) - view.y) + ",\"visible\":true}";
    first = false;
  }
  for (size_t i = 0; i < o.schemes.size(); ++i) add("scheme" + std::to_string(i), o.schemes[i], true);
  for (size_t i = 0; i < o.backgrounds.size(); ++i) add("background" + std::to_string(i), o.backgrounds[i], true);
  add("music", o.music, true);
  add("sound", o.sound, true);
  add("statistics", o.statistics, true);
  return out + "}}";
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

// A widget's rectangle in drawable pixels from the top left.
std::string Box(const engine::RectTransform& rt, int screenHeight) {
  Vector3 corners[4];
  rt.GetWorldCorners(corners);
  const float x = (corners[0].x + corners[2].x) * 0.5f;
  const float y = static_cast<float>(screenHeight) - (corners[0].y + corners[2].y) * 0.5f;
  return "\"x\":" + Num(x) + ",\"y\":" + Num(y) + ",\"w\":" + Num(corners[2].x - corners[0].x) +
         ",\"h\":" + Num(corners[2].y - corners[0].y);
}

// The buttons on screen and the texts they and the other widgets show, so
// a test can tap a control by name and read what the interface says.
std::string Interface(const engine::Scene& scene, int screenHeight) {
  std::string controls, labels;
  for (engine::Canvas* canvas : scene.Canvases()) {
    for (engine::Graphic* g : canvas->GraphicsInDrawOrder()) {
      const engine::RectTransform* rt = g->GetRectTransform();
      if (!rt) continue;
      if (auto* text = dynamic_cast<engine::Text*>(g)) {
        labels += (labels.empty() ? "" : ",") + std::string("{\"name\":") + Quoted(g->Object()->Name()) +
                  ",\"text\":" + Quoted(text->text) + "," + Box(*rt, screenHeight) + "}";
        continue;
      }
      auto* button = g->GetComponent<engine::Button>();
      if (!button || button->targetGraphic != g) continue;
      controls += (controls.empty() ? "" : ",") + std::string("{\"name\":") + Quoted(g->Object()->Name()) +
                  ",\"interactable\":" + (button->IsInteractable() ? "true" : "false") + "," + Box(*rt, screenHeight) +
                  "}";
    }
  }
  return ",\"controls\":[" + controls + "],\"labels\":[" + labels + "]";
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
  const InputController2* input = scene.FindObjectOfType<InputController2>();
  if (cam) out += ",\"background\":" + Rgb(cam->backgroundColor);
  if (cam) {
    const Vector3 p = cam->GetTransform().Position();
    out += ",\"camera\":{\"x\":" + Num(p.x) + ",\"y\":" + Num(p.y) + ",\"z\":" + Num(p.z) +
           ",\"fieldOfView\":" + Num(cam->fieldOfView) + "}";
  }
  // The running tutorial step (-1 before the first), while a tutorial runs.
  if (const TutorialManager* tm = TutorialManager::manager; tm && tm->Object() && &tm->GetScene() == &scene)
    out += ",\"tutorialStep\":" + std::to_string(tm->currentTutorial);
  out += Settings(scene, screen);

  out += Interface(scene, screen.y);
  if (!inst || !inst->list || !cam) return out + ",\"knots\":[],\"solution\":[],\"solved\":false}";
  const KnotLIst& list = *inst->list;

  // The puzzle's code and a fingerprint of its level file, so runs of
  // different builds can tell they hold the very same puzzle.
  {
    std::uint64_t h = 14695981039346656037ull;
    const std::vector<uint8_t> bytes = Serialize(list);
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    const game::PlayScene& ps = game::CurrentPlayScene();
    // A generated puzzle's name is its code (a new seed gives a new one).
    const std::string code = ps.instantiator == inst && !ps.code.empty() ? StaticLevelDat::level : "";
    out += ",\"code\":\"" + code + "\",\"levelBytes\":\"" + hex + "\",\"levelSize\":" + std::to_string(bytes.size());
  }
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
    // A stroke takes a knot by its drawn ball, where no surface hides it.
    bool reachable = false;
    if (s.z > 0 && input) {
      reachable = input->KnotUnderStroke(Vector3(s.x, s.y, 0)) == k;
    } else if (s.z > 0) {
      if (auto hit = scene.Raycast(cam->ScreenPointToRay(Vector3(s.x, s.y, 0))))
        for (engine::SceneObject* h = hit->object; h; h = h->Parent())
          if (h == o) { reachable = true; break; }
    }
    // Whether pressing there picks this knot to draw from, as the input
    // controller picks (without one: the first coloured knot along the ray,
    // through everything else).
    bool selectable = false;
    if (s.z > 0 && k->Color() != 0 && input)
      selectable = input->KnotToSelect(Vector3(s.x, s.y, 0)) == k;
    else if (s.z > 0 && k->Color() != 0)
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
