#pragma once
// The one renderer of both builds, written against OpenGL ES 3.0 with GLSL
// ES 3.00 shaders (WebGL 2 is the same API). It draws a DrawFrame: per view
// the opaque meshes grouped by mesh and drawn instanced, the lines, the
// glows, then the see-through meshes sorted back to front; optionally a
// blurred copy of the views; then the interface with text and icons.
// Drawing never changes game state.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/draw_list.h"
#include "platform/font.h"

namespace knotwork::platform {

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int triangles = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL ES 3 context. `font` may be null (no text is drawn)
  // and must outlive the renderer. False when a shader does not compile (the
  // reason is logged).
  bool Init(const Font* font);

  MeshId CreateMesh(const MeshGeometry& data);
  void UpdateMesh(MeshId id, const MeshGeometry& data);
  void DestroyMesh(MeshId id);

  void Render(const DrawFrame& frame);
  const RenderStats& Stats() const { return stats_; }

  // The drawable's pixels as RGB rows from the top, after Render (before the
  // frame is presented).
  std::vector<uint8_t> ReadPixels(int width, int height) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

// Built-in geometry, also for tests that check what the renderer draws.
MeshGeometry MakeSphere(int rings, int segments);         // diameter 1
MeshGeometry MakeRod(int segments);                       // y in [-1, 1], diameter 1
MeshGeometry MakeCube();                                  // edges 1
void ComputeNormals(MeshGeometry& mesh);

}  // namespace knotwork::platform
