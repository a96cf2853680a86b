#include "platform/scene_bridge.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace knotwork::platform {

engine::Key ToEngineKey(KeyCode key) {
  // Both lists run Escape .. RightAlt in the same order; the backend's adds
  // Unknown in front and function keys behind.
  static_assert(static_cast<int>(KeyCode::RightAlt) - static_cast<int>(KeyCode::Escape) ==
                    static_cast<int>(engine::Key::RightAlt) - static_cast<int>(engine::Key::Escape),
                "backend and engine key lists must stay in step from Escape to RightAlt");
  static_assert(static_cast<int>(KeyCode::Z) - static_cast<int>(KeyCode::Escape) ==
                static_cast<int>(engine::Key::Z) - static_cast<int>(engine::Key::Escape));
  const int k = static_cast<int>(key);
  if (k < static_cast<int>(KeyCode::Escape) || k > static_cast<int>(KeyCode::RightAlt)) return engine::Key::Count;
  return static_cast<engine::Key>(k - static_cast<int>(KeyCode::Escape) + static_cast<int>(engine::Key::Escape));
}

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
  const Vector2 p(e.x, static_cast<float>(drawableHeight) - e.y);
  using K = BackendEvent::Kind;
  switch (e.kind) {
    case K::MouseMove: builder_.MouseMove(p); break;
    case K::MouseDown:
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
      if (id >= 0) builder_.TouchMove(id, p);
      break;
    }
    case K::TouchUp:
    case K::TouchCancel: {
      const int id = FingerFor(e.touchId, false);
      if (id < 0) break;
      if (e.kind == K::TouchUp) builder_.TouchEnd(id, p);
      else builder_.TouchCancel(id);
      fingers_.erase(e.touchId);
      break;
    }
    case K::FocusLost:
      builder_.ReleaseAll();
      fingers_.clear();
      break;
    case K::Quit:
    case K::Resized:
      break;
  }
}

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
    it = meshes_.emplace(mesh.get(), std::move(c)).first;
  } else if (!(it->second.copy == *mesh)) {
    // Meshes are changed in place (the builders refill them): upload again.
    it->second.copy = *mesh;
    renderer_.UpdateMesh(it->second.id, convert(*mesh));
  }
  it->second.lastUsed = frame_;
  return it->second.id;
}

void SceneBridge::BuildViews(const engine::Scene& scene, int width, int height, DrawFrame& frame) {
  ++frame_;
  frame.width = width;
  frame.height = height;
  std::vector<engine::Camera*> cameras = scene.Cameras();
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const engine::Camera* a, const engine::Camera* b) { return a->depth < b->depth; });
  if (!cameras.empty()) frame.background = cameras.front()->backgroundColor;

  View3D shared;
  for (engine::Light* l : scene.Lights()) {
    if (l->kind == engine::LightKind::Directional) {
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
    for (const engine::MaterialRef& m : r->materials) {
      if (!m) continue;
      MeshItem item;
      item.mesh = id;
      item.model = model;
      item.color = m->color;
      item.lit = m->kind == engine::MaterialKind::Lit;
      item.seeThrough = m->seeThrough;
      shared.meshes.push_back(item);
    }
  }
  for (engine::LineRenderer* l : scene.LineRenderers()) {
    if (!l->material || l->points.size() < 2) continue;
    LineItem item;
    item.points = l->WorldPoints();
    if (l->loop) item.points.push_back(item.points.front());
    item.width = l->width;
    item.color = l->material->color;
    shared.lines.push_back(std::move(item));
  }

  // Meshes the scene no longer shows leave the GPU after a while.
  if (frame_ % 120 == 0) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (it->second.lastUsed < frame_ - 120 || it->second.owner.expired()) {
        renderer_.DestroyMesh(it->second.id);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }

  bool first = true;
  for (engine::Camera* cam : cameras) {
    View3D v;
    v.view = cam->ViewMatrix();
    v.projection = cam->ProjectionMatrix();
    v.eye = cam->GetTransform().Position();
    v.background = cam->backgroundColor;
    v.clear = first;
    v.light = shared.light;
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
      s->Acknowledge(count);
      // A blip is a few hundredths of a second: over by the next frame.
      s->Finished();
    }
  }
  if (music != audio.MusicPlaying()) audio.SetMusic(music);
}

}  // namespace knotwork::platform
