/*
 * Builds a sphere, a rod, a cube and a quad in code, and implements component methods for bounds,
 * visibility, line points, light direction and sound state. Each mesh is made on the first call of
 * its accessor and shared from then on. MeshHolder measures a mesh when it is set; MeshRenderer
 * finds the holder, carries those local bounds into world space and asks the scene's cameras about
 * them. Methods that need a transform check for an object first and fall back to a plain value
 * without one.
 */
#include "engine/rendering.h"

#include <cmath>
#include <numbers>

#include "engine/camera.h"
#include "engine/scene.h"

namespace knotwork::engine {
namespace {

// Lays out a grid of rings + 1 rows by segments + 1 columns, from the top pole down. Both counts
// must be above zero, as they are divisors. With 12 and 16 that is 13 * 17 = 221 vertices.
MeshRef BuildSphere(int rings, int segments) {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int> t;
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= rings; ++r) {
    const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);
    // The last column repeats the first one's positions, because the seam needs u = 1 there as
    // well as u = 0.
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      const Vector3 d(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      // The unit direction serves as the normal and, halved, as the position: radius 0.5, diameter
      // 1.
      v.push_back(d * 0.5f);
      n.push_back(d);
      uv.push_back({static_cast<float>(s) / segments, 1 - static_cast<float>(r) / rings});
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // a and b are the same column in neighbouring rows. With 16 segments a row is 17 long, so r
      // = 1, s = 2 gives a = 19, b = 36.
      const int a = r * row + s, b = a + row;
      t.insert(t.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  auto m = std::make_shared<MeshData>();
  m->SetVertices(std::move(v));
  m->SetTriangles(std::move(t));
  m->SetNormals(std::move(n));
  m->SetUv(std::move(uv));
  return m;
}

// The rod stands along y from -1 to 1 with radius 0.5, so it is 2 high and 1 wide.
MeshRef BuildRod(int segments) {
  std::vector<Vector3> v, n;
  std::vector<int> t;
  const float pi = std::numbers::pi_v<float>;
  for (int s = 0; s <= segments; ++s) {
    const float theta = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
    const Vector3 d(std::cos(theta), 0, std::sin(theta));
    v.push_back(d * 0.5f + Vector3(0, -1, 0));
    v.push_back(d * 0.5f + Vector3(0, 1, 0));
    n.push_back(d);
    n.push_back(d);
  }
  for (int s = 0; s < segments; ++s) {
    // Vertices come in bottom and top pairs, so column s starts at 2 * s and a + 2 is the next
    // column's bottom.
    const int a = 2 * s;
    t.insert(t.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
  // Caps.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap ? 1.0f : -1.0f;
    const int centre = static_cast<int>(v.size());
    // The caps get vertices of their own: their normals point along y, while the side's point
    // outwards, and sharing them would blur the edge.
    v.push_back({0, y, 0});
    n.push_back({0, y, 0});
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * pi * static_cast<float>(s) / static_cast<float>(segments);
      v.push_back({std::cos(theta) * 0.5f, y, std::sin(theta) * 0.5f});
      n.push_back({0, y, 0});
    }
    for (int s = 0; s < segments; ++s) {
      // The two caps face opposite ways, so their triangles list the rim in opposite order.
      if (cap)
        t.insert(t.end(), {centre, centre + 2 + s, centre + 1 + s});
      else
        t.insert(t.end(), {centre, centre + 1 + s, centre + 2 + s});
    }
  }
  auto m = std::make_shared<MeshData>();
  m->SetVertices(std::move(v));
  m->SetTriangles(std::move(t));
  m->SetNormals(std::move(n));
  return m;
}

MeshRef BuildCube() {
  std::vector<Vector3> v, n;
  std::vector<int> t;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float sign : {1.0f, -1.0f}) {
      const Vector3 normal = axes[a] * sign;
      // The other two axes span the face. Flipping w along with the normal keeps the corners
      // running the same way round, seen from outside, on both faces of an axis.
      const Vector3 u = axes[(a + 1) % 3] * 0.5f, w = axes[(a + 2) % 3] * 0.5f * sign;
      const int base = static_cast<int>(v.size());
      for (auto [su, sw] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        v.push_back(normal * 0.5f + u * static_cast<float>(su) + w * static_cast<float>(sw));
        n.push_back(normal);
      }
      t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
  auto m = std::make_shared<MeshData>();
  m->SetVertices(std::move(v));
  m->SetTriangles(std::move(t));
  m->SetNormals(std::move(n));
  return m;
}

// A unit square in the xy plane whose normals point towards -z.
MeshRef BuildQuad() {
  auto m = std::make_shared<MeshData>();
  m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
  m->SetTriangles({0, 2, 1, 0, 3, 2});
  m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  return m;
}

}  // namespace

namespace primitives {
const MeshRef& Sphere() {
  static const MeshRef m = BuildSphere(12, 16);
  return m;
}
const MeshRef& Rod() {
  static const MeshRef m = BuildRod(12);
  return m;
}
const MeshRef& Cube() {
  static const MeshRef m = BuildCube();
  return m;
}
const MeshRef& Quad() {
  static const MeshRef m = BuildQuad();
  return m;
}
}  // namespace primitives

Bounds MeshBounds(const MeshData& mesh) {
  Bounds b;
  for (const Vector3& p : mesh.Vertices()) b.Encapsulate(p);
  return b;
}

void MeshHolder::SetMesh(MeshRef mesh) {
  mesh_ = std::move(mesh);
  // Tests mesh_, since the parameter has been moved from by now. A null mesh resets the bounds.
  bounds_ = mesh_ ? MeshBounds(*mesh_) : Bounds{};
}

// Replaces the first material only; further entries stay as they are.
void MeshRenderer::SetMaterial(MaterialRef m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials.front() = std::move(m);
}

const MeshHolder* MeshRenderer::Holder() const { return GetComponent<MeshHolder>(); }

Bounds MeshRenderer::WorldBounds() const {
  if (!Object()) return {};
  const MeshHolder* holder = Holder();
  // Without a usable mesh the bounds shrink to the object's position, so visibility is still
  // tested at that point.
  if (!holder || holder->LocalBounds().Empty()) {
    Bounds b;
    b.Encapsulate(GetTransform().Position());
    return b;
  }
  return holder->LocalBounds().Transformed(GetTransform().LocalToWorld());
}

bool MeshRenderer::IsVisible() const {
  if (!Object() || !IsActiveAndEnabled()) return false;
  const Bounds b = WorldBounds();
  // One camera that sees the bounds is enough; a scene without cameras gives false.
  for (Camera* cam : GetScene().Cameras())
    if (cam->IsVisible(b)) return true;
  return false;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
  // Without an object there is no transform to apply, so the points come back unchanged even when
  // they are local.
  if (useWorldSpace || !Object()) return points;
  std::vector<Vector3> out;
  out.reserve(points.size());
  for (const Vector3& p : points) out.push_back(GetTransform().TransformPoint(p));
  return out;
}

Vector3 Light::Direction() const { return Object() ? GetTransform().Forward() : Vector3(0, 0, 1); }

void SoundSource::Play() {
  playing_ = true;
  // Counts every call, including one made while already playing; Stop leaves the count alone.
  ++playCount_;
}

void SoundSource::Stop() { playing_ = false; }

void SoundSource::OnStart() {
  if (playOnStart) Play();
}

}  // namespace knotwork::engine
