/*
 * Turns backend events into engine input, and turns an engine scene into a DrawFrame and audio
 * calls. On the way in, window coordinates, key codes and touch ids are converted before they
 * reach builder_. On the way out, lights, meshes and lines are gathered once into a shared View3D
 * that each camera's view then receives, while canvases become a flat list of interface commands.
 * Mesh uploads go through a cache that is checked against the scene's current meshes and swept by
 * frame number. The view and interface passes both raise frame.blur through a maximum, so neither
 * lowers the other's value.
 */
#include "platform/scene_bridge.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/widgets.h"

namespace knotwork::platform {

// Shifts the key by the distance between the two Escape entries. Codes outside Escape to RightAlt,
// such as Unknown and the function keys, give Key::Count, which Feed drops.
engine::Key ToEngineKey(KeyCode key) {
  // Both lists run Escape .. RightAlt in the same order; the backend's adds
  // Unknown in front and function keys behind.
  static_assert(static_cast<int>(KeyCode::RightAlt) - static_cast<int>(KeyCode::Escape) ==
                    static_cast<int>(engine::Key::RightAlt) - static_cast<int>(engine::Key::Escape),
                "backend and engine key lists must stay in step from Escape to RightAlt");
  // Matching ends could hide an extra key on each side at different places, so Z pins a point
  // inside the range too.
  static_assert(static_cast<int>(KeyCode::Z) - static_cast<int>(KeyCode::Escape) ==
                static_cast<int>(engine::Key::Z) - static_cast<int>(engine::Key::Escape));
  const int k = static_cast<int>(key);
  if (k < static_cast<int>(KeyCode::Escape) || k > static_cast<int>(KeyCode::RightAlt)) return engine::Key::Count;
  return static_cast<engine::Key>(k - static_cast<int>(KeyCode::Escape) + static_cast<int>(engine::Key::Escape));
}

// Maps the system's 64-bit touch id to the smallest number no other finger holds. With 0 and 2 in
// use, 0 is found taken, 1 is free, and the new finger becomes 1. Without create, an unknown touch
// gives -1 and the map stays as it was.
int InputBridge::FingerFor(int64_t touchId, bool create) {
  auto it = fingers_.find(touchId);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  int id = 0;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [raw, small] : fingers_)
      if (small == id) { taken = true; break; }
    if (!taken) break;
  }
  fingers_[touchId] = id;
  return id;
}

void InputBridge::Feed(const BackendEvent& e, int drawableHeight) {
  // Backend y runs down from the top and the engine's runs up from the bottom: with a height of
  // 600, y 10 becomes 590.
  const Vector2 p(e.x, static_cast<float>(drawableHeight) - e.y);
  using K = BackendEvent::Kind;
  switch (e.kind) {
    case K::MouseMove: builder_.MouseMove(p); break;
    case K::MouseDown:
      // The pointer moves first so that the press is registered where it happened, even if no move
      // event came before it.
      builder_.MouseMove(p);
      builder_.MouseButton(e.button, true);
      break;
    case K::MouseUp:
      builder_.MouseMove(p);
      builder_.MouseButton(e.button, false);
      break;
    case K::Wheel: builder_.Wheel({0, e.wheel}); break;
    case K::KeyDown:
    case K::KeyUp: {
      const engine::Key k = ToEngineKey(e.key);
      if (k != engine::Key::Count) builder_.KeyChange(k, e.kind == K::KeyDown);
      break;
    }
    case K::TouchDown: {
      // A finger id the window system reuses before we saw it lift starts over.
      const int old = FingerFor(e.touchId, false);
      if (old >= 0) {
        builder_.TouchCancel(old);
        fingers_.erase(e.touchId);
      }
      builder_.TouchBegin(FingerFor(e.touchId, true), p);
      break;
    }
    case K::TouchMove: {
      const int id = FingerFor(e.touchId, false);
      // A move for a finger with no recorded touch down is ignored.
      if (id >= 0) builder_.TouchMove(id, p);
      break;
    }
    case K::TouchUp:
    case K::TouchCancel: {
      const int id = FingerFor(e.touchId, false);
      if (id < 0) break;
      if (e.kind == K::TouchUp) builder_.TouchEnd(id, p);
      else builder_.TouchCancel(id);
      // Erase after the builder has been told, since the small id is free for the next finger from
      // here on.
      fingers_.erase(e.touchId);
      break;
    }
    case K::FocusLost:
      // Releases that happen while another window has the focus may not arrive, so everything held
      // is let go now. With the map cleared, a late touch up finds no id and is ignored.
      builder_.ReleaseAll();
      fingers_.clear();
      break;
    case K::Quit:
    case K::Resized:
      break;
  }
}

// Returns the GPU mesh for an engine mesh, uploading on first sight or after a change. The three
// shared primitives map to fixed ids and stay out of the cache, so the sweep in BuildViews cannot
// destroy them.
MeshId SceneBridge::MeshFor(const engine::MeshRef& mesh) {
  if (!mesh) return -1;
  if (mesh == engine::primitives::Sphere()) return kSphereMesh;
  if (mesh == engine::primitives::Rod()) return kRodMesh;
  if (mesh == engine::primitives::Cube()) return kCubeMesh;
  auto convert = [](const knotwork::MeshData& m) {
    MeshGeometry g;
    g.positions = m.Vertices();
    if (m.HasNormals()) g.normals = m.Normals();
    g.indices.reserve(m.Triangles().size());
    for (int i : m.Triangles()) g.indices.push_back(static_cast<uint32_t>(i));
    return g;
  };
  auto it = meshes_.find(mesh.get());
  // A pointer can come back for a new mesh once the old one is gone.
  if (it != meshes_.end() && it->second.owner.expired()) {
    renderer_.DestroyMesh(it->second.id);
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it == meshes_.end()) {
    CachedMesh c;
    c.owner = mesh;
    c.copy = *mesh;
    c.id = renderer_.CreateMesh(convert(*mesh));
    // The entry is keyed by address but does not rely on it alone: owner tells whether the mesh
    // still lives, and copy is what later calls compare against to notice edits.
    it = meshes_.emplace(mesh.get(), std::move(c)).first;
  } else if (!(it->second.copy == *mesh)) {
    // Meshes are changed in place (the builders refill them): upload again.
    it->second.copy = *mesh;
    renderer_.UpdateMesh(it->second.id, convert(*mesh));
  }
  // This stamp keeps the mesh through the sweep, so it must be refreshed on each use, not just on
  // upload.
  it->second.lastUsed = frame_;
  return it->second.id;
}

void SceneBridge::BuildViews(const engine::Scene& scene, int width, int height, DrawFrame& frame) {
  ++frame_;
  frame.width = width;
  frame.height = height;
  std::vector<engine::Camera*> cameras = scene.Cameras();
  // Lower depth draws first; the stable sort keeps scene order between cameras of equal depth.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  if (!cameras.empty()) frame.background = cameras.front()->backgroundColor;

  View3D shared;
  for (engine::Light* l : scene.Lights()) {
    if (l->kind == engine::LightKind::Directional) {
      // The first directional light found wins; later ones are ignored.
      if (!shared.light.on) {
        shared.light.on = true;
        shared.light.direction = l->Direction();
        shared.light.color = Vector3(l->color);
        shared.light.intensity = l->intensity;
      }
    } else {
      // A knot's light: a soft halo in its colour around the knot.
      GlowItem g;
      g.position = l->GetTransform().Position();
      g.color = Color(Vector3(l->color) * std::clamp(l->intensity, 0.0f, 2.0f), 1);
      const Vector3 s = l->GetTransform().LossyScale();
      // A range of 8 at scale 1 gives radius 2, while a range of 40 stops at 3. The 0.3 floor
      // keeps a halo visible on a knot scaled down to nothing.
      g.radius = std::clamp(l->range * 0.25f, 0.2f, 3.0f) * std::max({s.x, s.y, s.z, 0.3f});
      shared.glows.push_back(g);
    }
  }
  for (engine::MeshRenderer* r : scene.Renderers()) {
    const engine::MeshHolder* holder = r->Holder();
    if (!holder || !holder->Mesh()) continue;
    const MeshId id = MeshFor(holder->Mesh());
    if (id < 0) continue;
    const glm::mat4& model = r->GetTransform().LocalToWorld();
    const auto& slots = r->materials;
    for (size_t i = 0; i < slots.size();) {
      const engine::MaterialRef& m = slots[i];
      // The same material in several slots draws the mesh over itself n
      // times; blended, that is exactly one draw with alpha 1 - (1 - a)^n.
      size_t n = 1;
      while (i + n < slots.size() && slots[i + n] == m) ++n;
      // Step past the run before the null check; otherwise an empty slot would repeat this loop
      // forever.
      i += n;
      if (!m) continue;
      MeshItem item;
      item.mesh = id;
      item.model = model;
      item.color = m->color;
      item.lit = m->kind == engine::MaterialKind::Lit;
      item.emission = m->emission;
      item.seeThrough = m->seeThrough;
      // Two slots at alpha 0.5 give 0.75. An opaque run needs no change, as one draw already
      // covers it.
      if (m->seeThrough && n > 1) item.color.a = 1.0f - std::pow(1.0f - std::clamp(m->color.a, 0.0f, 1.0f), static_cast<float>(n));
      shared.meshes.push_back(item);
    }
  }
  for (engine::LineRenderer* l : scene.LineRenderers()) {
    if (!l->material || l->points.size() < 2) continue;
    LineItem item;
    item.points = l->WorldPoints();
    // Repeating the first point closes the loop: A, B, C becomes A, B, C, A.
    if (l->loop) item.points.push_back(item.points.front());
    item.width = l->width;
    item.color = l->material->color;
    shared.lines.push_back(std::move(item));
  }

  // Meshes the scene no longer shows leave the GPU after a while.
  if (frame_ % 120 == 0) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      // A mesh last used in frame 100 survives the sweep at 120 and goes at 240, because 100 is
      // below 120.
      if (it->second.lastUsed < frame_ - 120 || it->second.owner.expired()) {
        renderer_.DestroyMesh(it->second.id);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }

  // A live post-processing volume with its depth of field on blurs the
  // views (the win screen's backdrop); the blur eases in over a few frames.
  float blurTarget = 0;
  for (engine::PostProcessVolume* v : scene.FindObjectsOfType<engine::PostProcessVolume>())
    if (v->IsActiveAndEnabled())
      if (const engine::DepthOfField* df = v->GetDepthOfField(); df && df->active)
        blurTarget = std::max(blurTarget, std::clamp(df->blurRadius / 8.0f, 0.0f, 1.5f));
  // Rising by 0.06 and falling by 0.12 per call, a full blur of 1 takes 17 frames to arrive and 9
  // to clear. The min and max stop it from overshooting the target.
  blur_ = blurTarget > blur_ ? std::min(blurTarget, blur_ + 0.06f) : std::max(blurTarget, blur_ - 0.12f);
  frame.blur = std::max(frame.blur, blur_);

  bool first = true;
  for (engine::Camera* cam : cameras) {
    View3D v;
    v.view = cam->ViewMatrix();
    v.projection = cam->ProjectionMatrix();
    v.eye = cam->GetTransform().Position();
    v.background = cam->backgroundColor;
    // Just the first view clears, so later cameras draw over what is already there.
    v.clear = first;
    v.light = shared.light;
    // A lone camera can take the lists by move; with several, moving would leave the later views
    // empty.
    if (cameras.size() == 1) {
      v.meshes = std::move(shared.meshes);
      v.glows = std::move(shared.glows);
      v.lines = std::move(shared.lines);
    } else {
      v.meshes = shared.meshes;
      v.glows = shared.glows;
      v.lines = shared.lines;
    }
    frame.views.push_back(std::move(v));
    first = false;
  }
}

namespace {

// Takes the box around the four corners, so a rotated or mirrored element still yields a rectangle
// with non-negative width and height.
UiRect ScreenRect(const engine::RectTransform& rt) {
  Vector3 c[4];
  rt.GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector3& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Exact comparison is enough: the same unmoved viewport yields the same numbers, and a mismatch
// merely costs another pop and push.
bool SameRect(const UiRect& a, const UiRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

void SceneBridge::BuildInterface(const engine::Scene& scene, DrawFrame& frame) {
  std::vector<engine::Canvas*> canvases = scene.FindObjectsOfType<engine::Canvas>();
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
  UiList& ui = frame.ui;
  for (engine::Canvas* canvas : canvases) {
    const float scale = canvas->ScaleFactor();
    bool clipped = false;
    UiRect clip{0, 0, 0, 0};
    for (engine::Graphic* g : canvas->GraphicsInDrawOrder()) {
      engine::RectTransform* rt = g->GetRectTransform();
      if (!rt) continue;
      const Color color = g->DrawColor();
      // Content of a scroll view shows only inside its viewport.
      std::optional<UiRect> want;
      if (engine::SceneObject* o = g->Object(); o && o->Parent())
        if (auto* view = o->Parent()->GetComponentInParent<engine::ScrollView>())
          if (engine::RectTransform* vp = view->Viewport()) want = ScreenRect(*vp);
      // The old clip is closed before another opens, so at most one is open at a time, and
      // neighbours under the same viewport share it.
      if (clipped && (!want || !SameRect(*want, clip))) {
        ui.PopClip();
        clipped = false;
      }
      if (want && !clipped) {
        ui.PushClip(*want);
        clip = *want;
        clipped = true;
      }
      if (color.a <= 0.001f) continue;
      const UiRect r = ScreenRect(*rt);
      if (auto* text = dynamic_cast<engine::Text*>(g)) {
        // Alignment counts row by row in threes: 5 gives column 2, right, and row 1, the middle.
        const int a = static_cast<int>(text->alignment);
        const TextAlign h = a % 3 == 0 ? TextAlign::Left : a % 3 == 1 ? TextAlign::Center : TextAlign::Right;
        ui.Text(r, text->text, text->fontSize * scale, color, h, true);
        ui.commands.back().verticalAlign = a / 3;
      } else if (auto* image = dynamic_cast<engine::Image*>(g)) {
        const std::string& sprite = image->sprite;
        FillMethod method = FillMethod::None;
        if (image->type == engine::ImageType::Filled)
          method = image->fillMethod == engine::FillMethod::Horizontal ? FillMethod::Horizontal
                   : image->fillMethod == engine::FillMethod::Vertical ? FillMethod::Vertical
                                                                      : FillMethod::Radial;
        const float fill = image->FillAmount();
        const Icon icon = IconByName(sprite);
        if (icon != Icon::Count) {
          ui.IconAt(r, icon, color, fill, method);
        } else {
          // Plain pictures: a square for no sprite, a circle for "circle",
          // else the rounded panel every button and card is made of.
          float radius = 0;
          if (sprite == "circle") radius = std::min(r.w, r.h) * 0.5f;
          else if (!sprite.empty()) radius = std::min(std::min(r.w, r.h) * 0.5f, 18 * scale);
          ui.Rect(r, color, radius);
          UiCommand& cmd = ui.commands.back();
          cmd.fill = fill;
          // Radial filling is kept for icons; plain rectangles drop it.
          cmd.fillMethod = method == FillMethod::Radial ? FillMethod::None : method;
          if (sprite == "outline") cmd.outline = std::max(1.0f, 3 * scale);
        }
      } else if (auto* raw = dynamic_cast<engine::RawImage*>(g)) {
        if (raw->texture == "blur") {
          // Here alpha sets the blur strength, so the backdrop itself is drawn with alpha 1.
          frame.blur = std::max(frame.blur, color.a);
          ui.Backdrop(r, Color(Vector3(color), 1));
        } else {
          ui.Rect(r, color);
        }
      }
    }
    // The clipped flag starts afresh for each canvas, so a clip left open here would carry over
    // into the next one.
    if (clipped) ui.PopClip();
  }
}

// Compares each source's play count with the last acknowledged one, so several plays between two
// calls give a single blip.
void SceneBridge::PlaySounds(const engine::Scene& scene, Audio& audio) {
  bool music = false;
  for (engine::SoundSource* s : scene.SoundSources()) {
    const uint64_t count = s->PlayCount();
    if (s->loop) {
      // The looping source is the music: it plays while asked and not muted.
      if (s->IsPlaying() && !s->mute) {
        music = true;
        audio.SetMusicVolume(s->volume * 0.5f);
      }
      s->Acknowledge(count);
      continue;
    }
    if (count > s->Acknowledged()) {
      if (!s->mute) audio.Blip(1.0f, s->volume);
      // Muted plays are acknowledged too; otherwise they would sound late, once the source is
      // unmuted.
      s->Acknowledge(count);
      // A blip is a few hundredths of a second: over by the next frame.
      s->Finished();
    }
  }
  // The music is switched on a change of state alone, not on each call.
  if (music != audio.MusicPlaying()) audio.SetMusic(music);
}

}  // namespace knotwork::platform
