/*
 * Answers ray casts against sphere, box, capsule and mesh colliders. A scene query walks the
 * registered colliders that are live and hands each the world ray; the collider fills in point,
 * normal and distance, and the query adds the collider and its object. Spheres and capsules are
 * solved in world space, boxes and meshes in local space with the ray carried through the inverse
 * matrix. Mesh colliders need SetMesh first, which builds the triangle hierarchy their casts
 * descend. Distances rely on Ray holding a unit direction.
 */
#include "engine/collider.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/scene.h"

namespace knotwork::engine {
namespace {

// Returns n at unit length, flipped if need be to point against the ray. A zero normal falls back
// to the reversed ray direction.
Vector3 FacingRay(Vector3 n, Vector3 dir) {
  const float len = glm::length(n);
  if (len == 0) return -dir;
  n /= len;
  return glm::dot(n, dir) > 0 ? -n : n;
}

// Nearest positive root of a ray against a sphere, or -1. Rays from inside
// miss.
float RaySphere(Vector3 o, Vector3 d, Vector3 c, float r) {
  // Solves t*t + 2*b*t + cc = 0, which takes d to be unit length. From (0, 0, -5) along +z at a
  // unit sphere round the origin, b = -5, cc = 24 and disc = 1, so t = 5 - 1 = 4.
  const Vector3 m = o - c;
  const float b = glm::dot(m, d);
  const float cc = glm::dot(m, m) - r * r;
  if (cc <= 0) return -1;  // inside or on the surface
  if (b > 0) return -1;    // pointing away
  const float disc = b * b - cc;
  if (disc < 0) return -1;
  return -b - std::sqrt(disc);
}

// Slab test in the box's own space; nearest entry t and the axis it
// entered through. Rays starting inside miss.
bool RayBox(Vector3 o, Vector3 d, Vector3 lo, Vector3 hi, float& tHit, int& axis, float& sign) {
  float tmin = -INFINITY, tmax = INFINITY;
  axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    // The latest entry over the three axes is where the ray gets into the box. Moving towards +,
    // it enters through the low face, whose outward normal is negative.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = d[i] > 0 ? -1.0f : 1.0f;
      (void)s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (tmin <= 0 || axis < 0) return false;
  tHit = tmin;
  return true;
}

}  // namespace

// Makes the direction unit length, so a ray parameter is a distance. A zero direction becomes +z.
Ray::Ray(Vector3 o, Vector3 d) : origin(o) {
  const float len = glm::length(d);
  direction = len > 0 ? d / len : Vector3(0, 0, 1);
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  // Straight from the cached world matrix: the largest axis scale is the
  // longest of its first three columns.
  const glm::mat4& m = GetTransform().LocalToWorld();
  const Vector3 c = Vector3(m[3]) + Vector3(m[0]) * center.x + Vector3(m[1]) * center.y + Vector3(m[2]) * center.z;
  const float s2 = std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                             glm::dot(Vector3(m[2]), Vector3(m[2]))});
  const float r = radius * std::sqrt(s2);
  const float d = RaySphere(ray.origin, ray.direction, c, r);
  if (d < 0 || d > maxDistance) return false;
  hit.point = ray.GetPoint(d);
  hit.normal = FacingRay(hit.point - c, ray.direction);
  hit.distance = d;
  return true;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Transform& t = GetTransform();
  const glm::mat4 inv = t.WorldToLocal();
  const Vector3 o = Vector3(inv * glm::vec4(ray.origin, 1));
  // w = 0 leaves out the translation. The vector is not normalised again: under a uniform scale of
  // 2 it has length 0.5, and tHit still counts world units.
  const Vector3 d = Vector3(inv * glm::vec4(ray.direction, 0));
  const Vector3 half = glm::abs(size) * 0.5f;
  float tHit;
  int axis;
  float sign = 1;
  // The ray parameter is the same in both spaces: world distance = tHit.
  if (!RayBox(o, d, center - half, center + half, tHit, axis, sign) || tHit > maxDistance) return false;
  Vector3 n(0);
  n[axis] = sign;
  hit.point = ray.GetPoint(tHit);
  // Normals go through the transpose of the inverse, which keeps them perpendicular to the faces
  // under uneven scale.
  hit.normal = FacingRay(Vector3(glm::transpose(inv) * glm::vec4(n, 0)), ray.direction);
  hit.distance = tHit;
  return true;
}

bool CapsuleCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  const Transform& t = GetTransform();
  const int axis = std::clamp(direction, 0, 2);
  const Vector3 s = glm::abs(t.LossyScale());
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float r = radius * across;
  Vector3 localAxis(0);
  localAxis[axis] = 1;
  const Vector3 p = t.TransformPoint(center);
  const Vector3 up = t.TransformDirection(localAxis);
  // Distance from the middle to each cap centre. Height 2 and radius 0.5 unscaled give 1 - 0.5 =
  // 0.5; when the caps take up the whole height it is 0 and the capsule is a sphere.
  const float halfLine = std::max(0.0f, height * 0.5f * s[axis] - r);
  const Vector3 a = p - up * halfLine, b = p + up * halfLine;

  // Inside the capsule: no hit.
  const Vector3 ab = b - a;
  const float abLen2 = glm::dot(ab, ab);
  auto closestOnSegment = [&](Vector3 q) {
    const float u = abLen2 > 0 ? std::clamp(glm::dot(q - a, ab) / abLen2, 0.0f, 1.0f) : 0.0f;
    return a + ab * u;
  };
  if (glm::length(ray.origin - closestOnSegment(ray.origin)) <= r) return false;

  float best = INFINITY;
  // The cylinder part.
  if (abLen2 > 0) {
    const Vector3 axisN = ab / std::sqrt(abLen2);
    const Vector3 m = ray.origin - a;
    // Dropping the parts along the axis turns the infinite cylinder into a circle, met where
    // qa*t*t + qb*t + qc = 0.
    const Vector3 dPerp = ray.direction - axisN * glm::dot(ray.direction, axisN);
    const Vector3 mPerp = m - axisN * glm::dot(m, axisN);
    const float qa = glm::dot(dPerp, dPerp);
    const float qb = 2 * glm::dot(dPerp, mPerp);
    const float qc = glm::dot(mPerp, mPerp) - r * r;
    const float disc = qb * qb - 4 * qa * qc;
    if (qa > 0 && disc >= 0) {
      const float tc = (-qb - std::sqrt(disc)) / (2 * qa);
      if (tc > 0) {
        const float along = glm::dot(ray.GetPoint(tc) - a, axisN);
        // Keeps only a hit between the cap centres; squaring saves a root, and the sign is checked
        // first because squaring loses it.
        if (along >= 0 && along * along <= abLen2) best = tc;
      }
    }
  }
  // The two end caps.
  for (const Vector3& c : {a, b}) {
    const float tc = RaySphere(ray.origin, ray.direction, c, r);
    if (tc > 0) best = std::min(best, tc);
  }
  if (best == INFINITY || best > maxDistance) return false;
  hit.point = ray.GetPoint(best);
  hit.normal = FacingRay(hit.point - closestOnSegment(hit.point), ray.direction);
  hit.distance = best;
  return true;
}

// ---------------------------------------------------------------- the BVH

namespace {
constexpr int kLeafSize = 4;

bool RayAabb(Vector3 o, Vector3 inv, const Bounds& b, float maxT, float& tEnter) {
  // Starting from 0 and maxT limits the test to the useful stretch of the ray: a box behind the
  // origin or beyond the best hit so far fails, and one round the origin is entered at 0.
  float enter = 0, exit = maxT;
  for (int i = 0; i < 3; ++i) {
    // 0 * inf (a ray in the plane of a face) is NaN, which fmin and fmax
    // pass over.
    const float t1 = (b.min[i] - o[i]) * inv[i], t2 = (b.max[i] - o[i]) * inv[i];
    enter = std::fmax(enter, std::fmin(t1, t2));
    exit = std::fmin(exit, std::fmax(t1, t2));
  }
  tEnter = enter;
  return enter <= exit;
}
}  // namespace

TriangleBvh::TriangleBvh(const MeshData& mesh) {
  const auto& v = mesh.Vertices();
  const auto& idx = mesh.Triangles();
  std::vector<Tri> all;
  std::vector<Vector3> centroids;
  all.reserve(idx.size() / 3);
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
    all.push_back({a, b - a, c - a});
    centroids.push_back((a + b + c) / 3.0f);
  }
  std::vector<int> order(all.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  if (!all.empty()) {
    nodes_.reserve(2 * all.size() / kLeafSize + 1);
    Build(order, centroids, all, 0, static_cast<int>(all.size()));
  }
  tris_.reserve(all.size());
  // Stored in the order Build left them, so each leaf's first and count name a contiguous run of
  // tris_.
  for (int i : order) tris_.push_back(all[i]);
}

// Makes the node for order[begin, end) and, if it splits, its subtrees, returning its index; the
// root is 0. It reorders that range only, so ranges already given to leaves stay put.
int TriangleBvh::Build(std::vector<int>& order, std::vector<Vector3>& centroids, const std::vector<Tri>& all, int begin,
                       int end) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({});
  Bounds box, centres;
  for (int i = begin; i < end; ++i) {
    const Tri& t = all[order[i]];
    box.Encapsulate(t.a);
    box.Encapsulate(t.a + t.e1);
    box.Encapsulate(t.a + t.e2);
    centres.Encapsulate(centroids[order[i]]);
  }
  // Nodes are reached by index, as the recursive calls push to nodes_ and may move its storage.
  nodes_[index].box = box;
  const Vector3 extent = centres.Size();
  // With all centroids in one place no axis can separate them, so they share a leaf whatever their
  // number.
  if (end - begin <= kLeafSize || (extent.x == 0 && extent.y == 0 && extent.z == 0)) {
    nodes_[index].first = begin;
    nodes_[index].count = end - begin;
    return index;
  }
  const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
  const int mid = begin + (end - begin) / 2;
  // Only the split at the median matters, not a full sort. Ten triangles make halves of five, so
  // depth grows with the logarithm of the count.
  std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                   [&](int a, int b) { return centroids[a][axis] < centroids[b][axis]; });
  const int left = Build(order, centroids, all, begin, mid);
  const int right = Build(order, centroids, all, mid, end);
  nodes_[index].left = left;
  nodes_[index].right = right;
  return index;
}

bool TriangleBvh::Intersect(Vector3 origin, Vector3 direction, float maxT, float& tOut, Vector3& normalOut) const {
  if (nodes_.empty()) return false;
  const Vector3 inv(1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z);
  float best = maxT;
  int bestTri = -1;
  // Halving keeps the tree shallow, and each level adds at most one waiting node, so 64 entries
  // suffice for int counts.
  int stack[64];
  int top = 0;
  float enter;
  if (!RayAabb(origin, inv, nodes_[0].box, best, enter)) return false;
  stack[top++] = 0;
  while (top > 0) {
    const Node& n = nodes_[stack[--top]];
    // Tested again because best may have shrunk since the node was pushed.
    if (!RayAabb(origin, inv, n.box, best, enter)) continue;
    if (n.count > 0) {
      for (int i = n.first; i < n.first + n.count; ++i) {
        // Möller-Trumbore, both sides.
        const Tri& t = tris_[i];
        const Vector3 p = glm::cross(direction, t.e2);
        const float det = glm::dot(t.e1, p);
        if (std::abs(det) < 1e-12f) continue;
        const float invDet = 1.0f / det;
        const Vector3 s = origin - t.a;
        const float u = glm::dot(s, p) * invDet;
        if (u < 0 || u > 1) continue;
        const Vector3 q = glm::cross(s, t.e1);
        const float w = glm::dot(direction, q) * invDet;
        if (w < 0 || u + w > 1) continue;
        const float tt = glm::dot(t.e2, q) * invDet;
        if (tt > 0 && tt <= best) {
          best = tt;
          bestTri = i;
        }
      }
      continue;
    }
    // Nearer child last on the stack, so it is searched first.
    float el, er;
    const bool hl = RayAabb(origin, inv, nodes_[n.left].box, best, el);
    const bool hr = RayAabb(origin, inv, nodes_[n.right].box, best, er);
    if (hl && hr) {
      if (el < er) {
        stack[top++] = n.right;
        stack[top++] = n.left;
      } else {
        stack[top++] = n.left;
        stack[top++] = n.right;
      }
    } else if (hl) {
      stack[top++] = n.left;
    } else if (hr) {
      stack[top++] = n.right;
    }
  }
  if (bestTri < 0) return false;
  tOut = best;
  // Not unit length, and its side follows the winding; MeshCollider::Raycast normalises it and
  // turns it to face the ray.
  normalOut = glm::cross(tris_[bestTri].e1, tris_[bestTri].e2);
  return true;
}

void MeshCollider::SetMesh(MeshRef mesh) {
  mesh_ = std::move(mesh);
  // The hierarchy holds its own copy of the triangles, so later edits to the mesh do not reach it.
  // A null mesh clears it, and rays then miss.
  bvh_ = mesh_ ? std::make_shared<const TriangleBvh>(*mesh_) : nullptr;
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  if (!bvh_) return false;
  const Transform& t = GetTransform();
  const glm::mat4 inv = t.WorldToLocal();
  const Vector3 o = Vector3(inv * glm::vec4(ray.origin, 1));
  const Vector3 d = Vector3(inv * glm::vec4(ray.direction, 0));
  float tHit;
  Vector3 n;
  // An affine map keeps the ray parameter: the local t is the world distance.
  if (!bvh_->Intersect(o, d, maxDistance, tHit, n)) return false;
  hit.point = ray.GetPoint(tHit);
  hit.normal = FacingRay(Vector3(glm::transpose(inv) * glm::vec4(n, 0)), ray.direction);
  hit.distance = tHit;
  return true;
}

// ---------------------------------------------------------------- scene queries

std::optional<RaycastHit> Scene::Raycast(const Ray& ray, float maxDistance) const {
  std::optional<RaycastHit> best;
  for (Component* c : Registered(Registry::Collider)) {
    if (!c->IsActiveAndEnabled()) continue;
    auto* col = static_cast<Collider*>(c);
    RaycastHit hit;
    // Each hit shortens the reach for the colliders after it. On a tie the strict comparison keeps
    // the earlier one.
    const float limit = best ? best->distance : maxDistance;
    if (col->Raycast(ray, limit, hit) && (!best || hit.distance < best->distance)) {
      hit.collider = col;
      hit.object = col->Object();
      best = hit;
    }
  }
  return best;
}

std::vector<RaycastHit> Scene::RaycastAll(const Ray& ray, float maxDistance) const {
  std::vector<RaycastHit> hits;
  for (Component* c : Registered(Registry::Collider)) {
    if (!c->IsActiveAndEnabled()) continue;
    auto* col = static_cast<Collider*>(c);
    RaycastHit hit;
    if (col->Raycast(ray, maxDistance, hit)) {
      hit.collider = col;
      hit.object = col->Object();
      hits.push_back(hit);
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace knotwork::engine
