#pragma once
// Colliders: the shapes ray casts hit. Each is given in its object's local
// space and follows the object's transform. A ray that starts inside a
// sphere, box or capsule does not hit it; triangle meshes are hit from both
// sides.
//
// Ray casts themselves are scene queries (Scene::Raycast, RaycastAll).
#include <memory>
#include <vector>

#include "engine/bounds.h"
#include "engine/component.h"
#include "engine/ray.h"
#include "engine/rendering.h"

namespace knotwork::engine {

class Collider : public Component {
 public:
  // World-space ray against this collider; true with the hit filled in when
  // it is hit within maxDistance.
  virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
  Registry RegistryKind() const override { return Registry::Collider; }
};

class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  Vector3 center{0};
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  Vector3 center{0};
  Vector3 size{1};
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

// A cylinder with half-sphere ends along one local axis (0 x, 1 y, 2 z);
// `height` is the whole length, ends included.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
 public:
  Vector3 center{0};
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

// A bounding-volume hierarchy over a mesh's triangles, built once per mesh.
class TriangleBvh {
 public:
  explicit TriangleBvh(const MeshData& mesh);
  // Nearest triangle hit in the mesh's own space with ray parameter t in
  // (0, maxT]; the direction need not be unit length.
  bool Intersect(Vector3 origin, Vector3 direction, float maxT, float& t, Vector3& normal) const;
  size_t TriangleCount() const { return tris_.size(); }
  size_t NodeCount() const { return nodes_.size(); }
  const Bounds& RootBounds() const { return nodes_.empty() ? empty_ : nodes_[0].box; }

 private:
  struct Tri {
    Vector3 a, e1, e2;
  };
  struct Node {
    Bounds box;
    int left = -1;  // inner node: children left and left + 1... see build
    int right = -1;
    int first = 0;  // leaf: triangles [first, first + count)
    int count = 0;
  };
  int Build(std::vector<int>& order, std::vector<Vector3>& centroids, const std::vector<Tri>& all, int begin, int end);
  std::vector<Tri> tris_;
  std::vector<Node> nodes_;
  Bounds empty_;
};

class MeshCollider : public ComponentOf<MeshCollider, Collider> {
 public:
  const MeshRef& Mesh() const { return mesh_; }
  // Takes the mesh and builds its hierarchy; call again after changing the
  // mesh. Clones share the built hierarchy.
  void SetMesh(MeshRef mesh);
  const TriangleBvh* Bvh() const { return bvh_.get(); }
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

 private:
  MeshRef mesh_;
  std::shared_ptr<const TriangleBvh> bvh_;
};

}  // namespace knotwork::engine
