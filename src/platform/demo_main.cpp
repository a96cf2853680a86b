// A small scene of the platform layer's own, without the game: knots and
// rods on the surface of a cube that turns under a drag (mouse or finger),
// zooms with the wheel or a pinch, and colours the knot under a tap. It
// checks the backends, the renderer and the browser build on their own.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/backend.h"
#include "platform/font.h"
#include "platform/renderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

using namespace knotwork;
using namespace knotwork::platform;

namespace {

// Holds the whole demo. Each Frame turns events into yaw, pitch, distance and knot colours, then
// rebuilds the view from them and draws it. Taps are handled before that rebuild, so Screen
// projects with the view of the previous frame, the one the player was looking at.
struct Demo {
  std::unique_ptr<Backend> backend = CreateBackend();
  Font font;
  Renderer renderer;
  std::vector<Vector3> knots;
  std::vector<int> colors;
  std::vector<std::pair<int, int>> rods;
  float yaw = 0.6f, pitch = 0.45f, distance = 9;
  // Last known position of each finger that is down, by touch id; the size of the map tells a turn
  // from a pinch.
  std::map<int64_t, Vector2> fingers;
  // Mouse and touch share `moved`: a press clears it, a single step of more than 2 pixels sets it,
  // and a release taps only while it is clear.
  bool mouseHeld = false, moved = false;
  Vector2 last{0};
  bool firstFrame = true;
  View3D view;

  // Fills the lists by appending, so it is meant to run once. Of the 64 grid points the 8 inner
  // ones are left out, which gives 56 knots and 108 rods.
  void Build() {
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 4; ++y)
        for (int z = 0; z < 4; ++z)
          if (x == 0 || x == 3 || y == 0 || y == 3 || z == 0 || z == 3) {
            // Centred on the origin, which the camera circles: coordinates are -1.5, -0.5, 0.5 and
            // 1.5.
            knots.push_back(Vector3(x, y, z) - Vector3(1.5f));
            colors.push_back(0);
          }
    for (size_t i = 0; i < knots.size(); ++i)
      for (size_t j = i + 1; j < knots.size(); ++j)
        if (std::abs(glm::length(knots[i] - knots[j]) - 1) < 1e-4f) {
          const Vector3 mid = (knots[i] + knots[j]) * 0.5f;
          // Only rods on the surface, not through the inside.
          if (std::abs(mid.x) > 1.4f || std::abs(mid.y) > 1.4f || std::abs(mid.z) > 1.4f)
            rods.push_back({static_cast<int>(i), static_cast<int>(j)});
        }
  }

  // Projects a point to drawable pixels from the top left, the same space as event positions,
  // hence the flipped y. The divide is sound because the camera stays at least 4 units out while
  // the farthest knot is about 2.6 from the centre.
  Vector2 Screen(Vector3 p) const {
    const glm::vec4 c = view.projection * view.view * glm::vec4(p, 1);
    return {(c.x / c.w * 0.5f + 0.5f) * backend->DrawableWidth(), (0.5f - c.y / c.w * 0.5f) * backend->DrawableHeight()};
  }

  // Picks the knot whose projected centre is nearest to the tap, within 40 window points, and
  // steps its colour through 0 to 3, the palette's indices. A tap farther from every knot changes
  // nothing.
  void Tap(Vector2 at) {
    int best = -1;
    float bestD = 40 * backend->PixelRatio();
    for (size_t i = 0; i < knots.size(); ++i) {
      const float d = glm::length(Screen(knots[i]) - at);
      if (d < bestD) { bestD = d; best = static_cast<int>(i); }
    }
    if (best >= 0) colors[best] = (colors[best] + 1) % 4;
  }

  bool Frame() {
    std::vector<BackendEvent> events;
    backend->PollEvents(events);
    for (const BackendEvent& e : events) {
      const Vector2 p(e.x, e.y);
      switch (e.kind) {
        case BackendEvent::Kind::Quit: return false;
        case BackendEvent::Kind::MouseDown: mouseHeld = true; moved = false; last = p; break;
        case BackendEvent::Kind::MouseMove:
          if (mouseHeld) {
            yaw += (p.x - last.x) * 0.01f;
            // Stopping at 1.4 radians, about 80 degrees, keeps the eye off the vertical axis,
            // where lookAt's up vector would be parallel to the view direction.
            pitch = glm::clamp(pitch + (p.y - last.y) * 0.01f, -1.4f, 1.4f);
            moved |= glm::length(p - last) > 2;
            last = p;
          }
          break;
        case BackendEvent::Kind::MouseUp: if (!moved) Tap(p); mouseHeld = false; break;
        case BackendEvent::Kind::Wheel: distance = glm::clamp(distance - e.wheel * 0.6f, 4.0f, 20.0f); break;
        case BackendEvent::Kind::TouchDown: fingers[e.touchId] = p; moved = false; break;
        case BackendEvent::Kind::TouchMove: {
          auto it = fingers.find(e.touchId);
          if (it == fingers.end()) break;
          if (fingers.size() == 1) {
            yaw += (p.x - it->second.x) * 0.01f;
            pitch = glm::clamp(pitch + (p.y - it->second.y) * 0.01f, -1.4f, 1.4f);
          } else if (fingers.size() == 2) {
            // With two fingers in the map, the other one is whichever entry does not carry this
            // event's id.
            const Vector2 other = fingers.begin()->first == e.touchId ? std::next(fingers.begin())->second
                                                                     : fingers.begin()->second;
            const float before = glm::length(it->second - other), after = glm::length(p - other);
            // Spreading the fingers from 100 to 200 pixels halves the distance, 9 to 4.5. The
            // guard skips the ratio when they start almost on top of each other.
            if (before > 1) distance = glm::clamp(distance * before / after, 4.0f, 20.0f);
          }
          moved |= glm::length(p - it->second) > 2;
          it->second = p;
          break;
        }
        case BackendEvent::Kind::TouchUp:
          // Checked before the erase, so the count still includes this finger and lifting one of
          // two never taps.
          if (!moved && fingers.size() == 1) Tap(p);
          fingers.erase(e.touchId);
          break;
        case BackendEvent::Kind::TouchCancel: fingers.erase(e.touchId); break;
        case BackendEvent::Kind::KeyDown:
          if (e.key == KeyCode::Escape) return false;
          if (e.key == KeyCode::Left) yaw -= 0.2f;
          if (e.key == KeyCode::Right) yaw += 0.2f;
          break;
        default: break;
      }
    }
    const int W = backend->DrawableWidth(), H = backend->DrawableHeight();
    // Spherical coordinates around the cube: with yaw and pitch at 0 the eye sits on the +z axis.
    const Vector3 eye = Vector3(std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)) * distance;
    // Starts from an empty view; otherwise the meshes of earlier frames would pile up.
    view = View3D{};
    view.eye = eye;
    view.view = glm::lookAt(eye, Vector3(0), Vector3(0, 1, 0));
    view.projection = glm::perspective(glm::radians(50.0f), static_cast<float>(W) / H, 0.1f, 100.0f);
    view.light.on = true;
    view.light.direction = glm::normalize(Vector3(-0.4f, -1, -0.6f));
    const Color palette[4] = {{0.62f, 0.66f, 0.76f, 1}, {1, 0.42f, 0.42f, 1}, {0.31f, 0.8f, 0.77f, 1}, {1, 0.82f, 0.4f, 1}};
    for (size_t i = 0; i < knots.size(); ++i) {
      MeshItem m;
      m.mesh = kSphereMesh;
      m.model = glm::scale(glm::translate(Matrix4(1), knots[i]), Vector3(colors[i] ? 0.5f : 0.35f));
      m.color = palette[colors[i]];
      m.lit = true;
      view.meshes.push_back(m);
    }
    for (auto [a, b] : rods) {
      MeshItem m;
      m.mesh = kRodMesh;
      const Vector3 d = knots[b] - knots[a];
      Matrix4 r(1);
      const Vector3 y = glm::normalize(d);
      // Any axis not parallel to the rod will do to build a perpendicular. A rod along y switches
      // to the x axis, as its cross product with y would be zero and could not be normalised.
      const Vector3 x = glm::normalize(glm::cross(std::abs(y.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), y));
      r[0] = glm::vec4(x, 0);
      r[1] = glm::vec4(y, 0);
      r[2] = glm::vec4(glm::cross(x, y), 0);
      // Applied from right to left: scale, turn the mesh's y axis along the rod, then move to the
      // midpoint. The fixed 0.5 fits because Build only joins knots one unit apart.
      m.model = glm::translate(Matrix4(1), knots[a] + d * 0.5f) * r * glm::scale(Matrix4(1), Vector3(0.12f, 0.5f, 0.12f));
      m.color = {0.45f, 0.5f, 0.62f, 1};
      m.lit = true;
      view.meshes.push_back(m);
    }
    DrawFrame f;
    f.width = W;
    f.height = H;
    f.views.push_back(view);
    // Text and icon sizes are multiplied by the pixel ratio so they keep their size in window
    // points on dense screens.
    const float u = backend->PixelRatio();
    f.ui.Text({0, H - 90 * u, static_cast<float>(W), 60 * u}, "Knotwork", 34 * u, {0.9f, 0.92f, 0.97f, 1});
    f.ui.IconAt({W - 64 * u, H - 64 * u, 40 * u, 40 * u}, Icon::Settings, {0.9f, 0.92f, 0.97f, 0.9f});
    renderer.Render(f);
    backend->Present();
    if (firstFrame) {
      // The page's hook runs once, after the first picture has been presented.
      firstFrame = false;
#ifdef __EMSCRIPTEN__
      EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
#endif
    }
    return true;
  }
};

// Global so the captureless lambda given to Run can reach it; it is never deleted and lives until
// the process ends.
Demo* demo = nullptr;

// A file that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
  demo = new Demo();
  WindowOptions o;
  o.title = "Knotwork platform demo";
  // Open comes before the renderer's Init because it creates the GL context.
  if (!demo->backend->Open(o)) return 1;
#ifdef __EMSCRIPTEN__
  const std::string fonts = "/assets/fonts/";
#else
  const std::string fonts = KNOTWORK_ASSET_DIR "/fonts/";
#endif
  // The baked font is tried first, and the TTF is read only when that fails.
  if (!demo->font.LoadBaked(ReadAll(fonts + "DejaVuSans.font"))) demo->font.Load(ReadAll(fonts + "DejaVuSans.ttf"));
  if (!demo->renderer.Init(&demo->font)) return 1;
  demo->Build();
  demo->backend->Run([] { return demo->Frame(); });
  return 0;
}
