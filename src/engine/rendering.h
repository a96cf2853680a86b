#pragma once
// What the renderer and the audio backend read: materials, meshes and their
// renderers, line renderers, lights and sound sources. No GPU here; these are
// plain state, and drawing never changes them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mesh.h"
#include "engine/bounds.h"
#include "engine/color.h"
#include "engine/component.h"

namespace knotwork::engine {

enum class MaterialKind { Unlit, Lit };

// Materials are shared: every renderer that shows colour 3 holds the same
// material, so changing it changes them all. Make them with
// std::make_shared<Material>(...).
struct Material {
  std::string name;
  Color color{1, 1, 1, 1};     // the main colour; alpha is used when seeThrough
  bool seeThrough = false;     // drawn after the opaque ones, blended, back to front
  MaterialKind kind = MaterialKind::Unlit;
  // Lit materials: the share of the colour that glows on its own, whatever
  // the light (0 shaded only, 1 as bright as unlit).
  float emission = 0;

  Material() = default;
  Material(std::string n, Color c, bool transparent = false, MaterialKind k = MaterialKind::Unlit)
      : name(std::move(n)), color(c), seeThrough(transparent), kind(k) {}
};
using MaterialRef = std::shared_ptr<Material>;

using MeshRef = std::shared_ptr<MeshData>;

// Built-in meshes the renderer knows how to draw in bulk: knots are spheres
// (diameter 1), connections rods (radius 0.5, from y = -1 to y = 1).
namespace primitives {
const MeshRef& Sphere();
const MeshRef& Rod();
const MeshRef& Cube();   // edge 1, centred
const MeshRef& Quad();   // 1 x 1 in the x-y plane, facing -z
}  // namespace primitives

// Bounds of a mesh's vertices (empty for no vertices).
Bounds MeshBounds(const MeshData& mesh);

// Holds the mesh its object shows (and that a mesh renderer draws).
class MeshHolder : public ComponentOf<MeshHolder> {
 public:
  const MeshRef& Mesh() const { return mesh_; }
  // Takes the mesh and notes its bounds; call again after changing the
  // mesh's vertices.
  void SetMesh(MeshRef mesh);
  const Bounds& LocalBounds() const { return bounds_; }

 private:
  MeshRef mesh_;
  Bounds bounds_;
};

// Draws the mesh of the MeshHolder on its object with one material per slot
// (the mesh has one triangle list; a second slot draws it again, as an
// overlay).
class MeshRenderer : public ComponentOf<MeshRenderer> {
 public:
  std::vector<MaterialRef> materials;
  bool castShadows = false;

  // Slot 0; null if there is none.
  MaterialRef GetMaterial() const { return materials.empty() ? nullptr : materials.front(); }
  // Sets slot 0 (creating it).
  void SetMaterial(MaterialRef m);
  void SetMaterials(std::vector<MaterialRef> ms) { materials = std::move(ms); }

  const MeshHolder* Holder() const;
  // World-space box around the mesh; an object without a mesh counts as a
  // point at its position.
  Bounds WorldBounds() const;
  // Whether any live camera of the scene sees it (frustum test).
  bool IsVisible() const;

  Registry RegistryKind() const override { return Registry::Renderer; }
};

// A polyline of constant width, drawn facing the camera.
class LineRenderer : public ComponentOf<LineRenderer> {
 public:
  std::vector<Vector3> points;
  float width = 0.1f;
  MaterialRef material;
  // Points are world positions when true, else local to the object.
  bool useWorldSpace = true;
  bool loop = false;

  void SetPositions(std::vector<Vector3> ps) { points = std::move(ps); }
  int PositionCount() const { return static_cast<int>(points.size()); }
  std::vector<Vector3> WorldPoints() const;

  Registry RegistryKind() const override { return Registry::LineRenderer; }
};

enum class LightKind { Directional, Point };

// A light shines while the component is enabled on an active object.
class Light : public ComponentOf<Light> {
 public:
  LightKind kind = LightKind::Point;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;  // point lights

  // Directional lights shine along their object's forward axis.
  Vector3 Direction() const;

  Registry RegistryKind() const override { return Registry::Light; }
};

// A sound source: the audio backend plays `clip` (a sound the platform
// makes by name) when asked and while it is not muted.
class SoundSource : public ComponentOf<SoundSource> {
 public:
  std::string clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnStart = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Counts Play() calls, so the backend sees every start, also two in one
  // frame; it marks what it has started with Acknowledge.
  uint64_t PlayCount() const { return playCount_; }
  uint64_t Acknowledged() const { return acknowledged_; }
  void Acknowledge(uint64_t count) { acknowledged_ = count; }
  // The backend reports that a clip that does not loop has ended.
  void Finished() { playing_ = false; }

  Registry RegistryKind() const override { return Registry::Sound; }

 protected:
  void OnStart() override;

 private:
  bool playing_ = false;
  uint64_t playCount_ = 0;
  uint64_t acknowledged_ = 0;
};

// Screen effects the renderer applies after drawing the scene. A volume's
// profile holds the effects; the renderer applies those of every live
// volume whose effect is active.
struct DepthOfField {
  bool active = false;
  float focusDistance = 10;  // world units from the camera
  float blurRadius = 8;      // pixels at full blur
};
struct PostProcessProfile {
  std::shared_ptr<DepthOfField> depthOfField;
};
class PostProcessVolume : public ComponentOf<PostProcessVolume> {
 public:
  std::shared_ptr<PostProcessProfile> profile;
  // The profile's depth of field, or null.
  DepthOfField* GetDepthOfField() const { return profile ? profile->depthOfField.get() : nullptr; }
};

}  // namespace knotwork::engine
