#pragma once
// From the engine to the screen and back: backend events become the engine's
// per-frame input snapshot; after the engine's frame, the scene's cameras,
// mesh renderers, line renderers and lights become a DrawFrame, and its
// sound sources are played. Reading the scene never changes it (sound
// sources only get their starts acknowledged).
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/draw_list.h"
#include "platform/renderer.h"

namespace knotwork::platform {

// Engine key for a backend key; engine::Key::Count when the engine has none.
engine::Key ToEngineKey(KeyCode key);

class InputBridge {
 public:
  // `drawableHeight` flips rows into the engine's bottom-left origin.
  void Feed(const BackendEvent& e, int drawableHeight);
  engine::InputSnapshot NextSnapshot() { return builder_.NextSnapshot(); }
  engine::InputBuilder& Builder() { return builder_; }

 private:
  int FingerFor(int64_t touchId, bool create);
  engine::InputBuilder builder_;
  // Browser and SDL finger ids can be large or reused; the engine gets small
  // ids, the lowest free one for each new finger.
  std::unordered_map<int64_t, int> fingers_;
};

class SceneBridge {
 public:
  explicit SceneBridge(Renderer& renderer) : renderer_(renderer) {}

  // The 3D views of the scene (one per live camera, in depth order).
  void BuildViews(const engine::Scene& scene, int width, int height, DrawFrame& frame);

  // The widgets of every canvas, in canvas sort order and drawing order.
  // Sets frame.blur when a raw image asks for the blurred scene ("blur").
  void BuildInterface(const engine::Scene& scene, DrawFrame& frame);

  // Starts and stops sounds as the scene's sound sources ask.
  void PlaySounds(const engine::Scene& scene, Audio& audio);

  // GPU meshes in use, for tests and statistics.
  size_t CachedMeshes() const { return meshes_.size(); }

 private:
  MeshId MeshFor(const engine::MeshRef& mesh);

  Renderer& renderer_;
  struct CachedMesh {
    std::weak_ptr<knotwork::MeshData> owner;
    knotwork::MeshData copy;
    MeshId id = -1;
    int64_t lastUsed = 0;
  };
  std::unordered_map<const knotwork::MeshData*, CachedMesh> meshes_;
  int64_t frame_ = 0;
  float blur_ = 0;
};

}  // namespace knotwork::platform
