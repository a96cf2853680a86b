// Colliders and ray casts.
#include <gtest/gtest.h>

#include <random>

#include "engine/collider.h"
#include "engine/harness.h"

namespace knotwork::engine {
namespace {

// The tests work in the scene the harness has from the beginning and load no other, so one
// reference to it serves throughout.
class RaycastTest : public ::testing::Test {
 protected:
  Harness h{{100, 100}};
  // Declared after h, because members are initialised in the order of declaration and this one
  // calls h.
  Scene& scene = h.GetScene();

  // Returns the collider; a test that needs the object gets it through Object().
  SphereCollider* Sphere(std::string name, Vector3 at, float radius = 0.5f) {
    SceneObject* o = scene.CreateObject(std::move(name));
    o->transform.SetPosition(at);
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = radius;
    return c;
  }
};

TEST_F(RaycastTest, EachShapeReportsDistancePointAndNormal) {
  // A ray along +z from z = -10 at each shape placed at the origin.
  struct Case {
    const char* name;
    std::function<void(SceneObject*)> make;
    // With the ray starting at z = -10, the surface is met at z = distance - 10. A sphere of
    // radius 2 has its front at z = -2, hence 8.
    float distance;
  } cases[] = {
      {"sphere", [](SceneObject* o) { o->AddComponent<SphereCollider>()->radius = 2; }, 8},
      {"scaled sphere", [](SceneObject* o) {
         o->transform.SetLocalScale({1, 3, 1});  // the largest axis scales the radius
         // Radius 1 times the largest scale 3 gives 3 in every direction, so the front is at z =
         // -3 and the distance 7, although z itself is not scaled.
         o->AddComponent<SphereCollider>()->radius = 1;
       }, 7},
      {"box", [](SceneObject* o) { o->AddComponent<BoxCollider>()->size = {2, 2, 4}; }, 8},
      {"turned box", [](SceneObject* o) {
         o->transform.SetEulerAngles({0, 90, 0});  // its 4-long x axis now lies along z
         // Turned, the box reaches from z = -2 to 2 and is met after 8; unturned, its front would
         // be at z = -1 and the distance 9.
         o->AddComponent<BoxCollider>()->size = {4, 2, 2};
       }, 8},
      {"capsule along z", [](SceneObject* o) {
         auto* c = o->AddComponent<CapsuleCollider>();
         c->direction = 2;
         // The height includes the round ends: half of 6 puts the front at z = -3 and the distance
         // at 7. Were the ends added on top, it would be 6.
         c->height = 6;
         c->radius = 1;
       }, 7},
      {"capsule across", [](SceneObject* o) { o->AddComponent<CapsuleCollider>()->radius = 1; }, 9},
      {"mesh quad", [](SceneObject* o) {
         auto mesh = std::make_shared<MeshData>();
         mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
         // The edges of these triangles have a cross product along +z, while the normal expected
         // below is -1 on z, facing the ray.
         mesh->SetTriangles({0, 1, 2, 0, 2, 3});
         o->AddComponent<MeshCollider>()->SetMesh(mesh);
       }, 10},
  };
  for (const Case& c : cases) {
    // A new harness for each case, so that only one shape is in the world.
    Harness local({100, 100});
    SceneObject* o = local.GetScene().CreateObject(c.name);
    c.make(o);
    auto hit = local.GetScene().Raycast(Ray({0, 0, -10}, {0, 0, 1}));
    ASSERT_TRUE(hit) << c.name;
    EXPECT_NEAR(hit->distance, c.distance, 1e-4) << c.name;
    EXPECT_NEAR(hit->point.z, c.distance - 10, 1e-4) << c.name;
    EXPECT_NEAR(hit->normal.z, -1, 1e-4) << c.name;
    EXPECT_EQ(hit->object, o) << c.name;
    // Out of range, and the other way, both miss.
    EXPECT_FALSE(local.GetScene().Raycast(Ray({0, 0, -10}, {0, 0, 1}), c.distance - 0.01f)) << c.name;
    EXPECT_FALSE(local.GetScene().Raycast(Ray({0, 0, -10}, {0, 0, -1}))) << c.name;
    // The scaled sphere reaches up to y = 3, so a ray at 3.5 passes above it.
    EXPECT_FALSE(local.GetScene().Raycast(Ray({0, 3.5f, -10}, {0, 0, 1}))) << c.name;
  }
}

TEST_F(RaycastTest, RayFromInsideASolidShapeMisses) {
  Sphere("s", {0, 0, 0}, 2);
  // The ray would leave the sphere at distance 2, but the far side does not count as a hit.
  EXPECT_FALSE(scene.Raycast(Ray({0, 0, 0}, {1, 0, 0})));
}

TEST_F(RaycastTest, NearestHitAndAllHitsInDistanceOrder) {
  // Added far to near; all hits come nearest first.
  Sphere("far", {0, 0, 20});
  Sphere("near", {0, 0, 5});
  Sphere("mid", {0, 0, 10});
  Sphere("off", {3, 0, 10});
  auto nearest = scene.Raycast(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->object->Name(), "near");
  std::vector<std::string> names;
  // The limit of 15 cuts off far, whose front is at 19.5, while near at 4.5 and mid at 9.5 remain.
  // The sphere called off lies 3 to the side, outside its radius of 0.5.
  for (auto& hit : scene.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 15)) names.push_back(hit.object->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"near", "mid"}));
}

TEST_F(RaycastTest, InactiveAndDisabledCollidersAreNotHit) {
  SphereCollider* a = Sphere("a", {0, 0, 5});
  SphereCollider* b = Sphere("b", {0, 0, 10});
  a->Object()->SetActive(false);
  // With a switched off through its object, the ray goes on to b behind it.
  EXPECT_EQ(scene.Raycast(Ray({0, 0, 0}, {0, 0, 1}))->object->Name(), "b");
  b->SetEnabled(false);
  EXPECT_FALSE(scene.Raycast(Ray({0, 0, 0}, {0, 0, 1})));
  a->Object()->SetActive(true);
  EXPECT_EQ(scene.Raycast(Ray({0, 0, 0}, {0, 0, 1}))->object->Name(), "a");
  SceneObject* t = scene.CreateTemplate("t");
  t->AddComponent<SphereCollider>()->radius = 100;
  // b is still disabled, so the single hit is a.
  EXPECT_EQ(scene.RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 50).size(), 1u);  // templates are not in the world
}

TEST_F(RaycastTest, MeshColliderAgreesWithEveryTriangleTestedOneByOne) {
  // A bumpy closed-ish surface of a few thousand triangles, moved and
  // turned; rays from all around must find the same nearest triangle as a
  // plain loop over all triangles.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> u(-1, 1);
  auto mesh = std::make_shared<MeshData>();
  std::vector<Vector3> v;
  std::vector<int> t;
  const int n = 40;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const float a = 6.2831853f * i / n, b = 3.1415927f * j / n;
      // Radii run from 1.8 to 2.2 and are drawn for each vertex, also where the last column meets
      // the first, so a narrow gap can remain there.
      const float r = 2 + 0.2f * u(rng);
      v.push_back({r * std::sin(b) * std::cos(a), r * std::cos(b), r * std::sin(b) * std::sin(a)});
    }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Columns have n + 1 = 41 vertices, so q is the neighbour of p in the next column. For i =
      // 1, j = 2, p is 43 and q is 84, giving the triangles 43, 84, 44 and 44, 84, 85.
      const int p = i * (n + 1) + j, q = p + n + 1;
      t.insert(t.end(), {p, q, p + 1, p + 1, q, q + 1});
    }
  mesh->SetVertices(v);
  mesh->SetTriangles(t);
  SceneObject* o = scene.CreateObject("mesh");
  o->transform.SetPosition({1, -2, 3});
  o->transform.SetEulerAngles({20, 40, 60});
  // Uneven scaling changes lengths by direction, so a distance measured in the mesh's own space
  // would differ from the one in the world.
  o->transform.SetLocalScale({1.5f, 1, 0.5f});
  auto* collider = o->AddComponent<MeshCollider>();
  collider->SetMesh(mesh);
  // 40 x 40 cells of two triangles each make 3200, and the tree must hold them all.
  ASSERT_EQ(collider->Bvh()->TriangleCount(), t.size() / 3);

  // The plain loop moves every vertex into world space and tests there, so its distances need no
  // conversion.
  const glm::mat4 m = o->transform.LocalToWorld();
  int hits = 0;
  for (int k = 0; k < 200; ++k) {
    const Vector3 origin = Vector3(u(rng), u(rng), u(rng)) * 8.0f;
    const Vector3 target = Vector3(1, -2, 3) + Vector3(u(rng), u(rng), u(rng)) * 2.0f;
    const Ray ray(origin, target - origin);
    float best = INFINITY;
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 a = Vector3(m * glm::vec4(v[t[i]], 1)), b = Vector3(m * glm::vec4(v[t[i + 1]], 1)),
                    c = Vector3(m * glm::vec4(v[t[i + 2]], 1));
      const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(ray.direction, e2);
      const float det = glm::dot(e1, p);
      // The ray runs almost parallel to the triangle; dividing by such a small value would give
      // meaningless results.
      if (std::abs(det) < 1e-9f) continue;
      const Vector3 s = ray.origin - a, q = glm::cross(s, e1);
      const float uu = glm::dot(s, p) / det, vv = glm::dot(ray.direction, q) / det, d = glm::dot(e2, q) / det;
      // uu and vv place the hit within the triangle, and d must be positive to lie ahead of the
      // origin. The smallest d is the nearest hit.
      if (uu >= 0 && vv >= 0 && uu + vv <= 1 && d > 0) best = std::min(best, d);
    }
    auto hit = scene.Raycast(ray);
    // best stays infinite when no triangle was met, and then the ray cast must find nothing
    // either.
    ASSERT_EQ(hit.has_value(), best < INFINITY) << k;
    if (hit) {
      ++hits;
      // The tolerance grows with the distance: 0.001 up to distance 1, 0.01 at distance 10.
      EXPECT_NEAR(hit->distance, best, 1e-3f * std::max(1.0f, best)) << k;
      EXPECT_LT(glm::dot(hit->normal, ray.direction), 0) << k;
    }
  }
  EXPECT_GT(hits, 100);  // most rays aim at the surface; a few pass by it
}

}  // namespace
}  // namespace knotwork::engine
