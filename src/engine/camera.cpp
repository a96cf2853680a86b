/*
 * Converts points between world, viewport and screen space, builds the view and projection
 * matrices, and tests boxes against the view. The conversions meet in viewport space: the screen
 * calls divide or multiply by the screen size and leave z, the depth in front of the camera,
 * alone. Frustum tests run in view space, where the camera sits at the origin looking along +z.
 * The scene's choice of main camera is made here too.
 */
#include "engine/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/scene.h"

namespace knotwork::engine {

Vector2 Camera::ScreenSize() const {
  // Off an object there is no engine to ask, so the screen counts as 1 by 1 and the aspect is 1.
  if (!Object()) return {1, 1};
  const Vector2Int s = GetEngine().ScreenSize();
  // At least one pixel each way, since Aspect and ScreenToViewportPoint divide by these.
  return {static_cast<float>(std::max(1, s.x)), static_cast<float>(std::max(1, s.y))};
}

float Camera::Aspect() const {
  const Vector2 s = ScreenSize();
  return s.x / s.y;
}

float Camera::TanHalf() const { return std::tan(glm::radians(fieldOfView) * 0.5f); }

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  const glm::mat4& key = t.LocalToWorld();
  // Any change in the object's world matrix rebuilds the view; viewValid_ forces the first build.
  if (!viewValid_ || key != viewKey_) {
    // Built from position and rotation alone, so the object's scale does not stretch the view.
    const glm::mat4 world = glm::translate(glm::mat4(1), t.Position()) * glm::mat4_cast(t.Rotation());
    view_ = glm::inverse(world);
    viewKey_ = key;
    viewValid_ = true;
  }
  return view_;
}

glm::mat4 Camera::ProjectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * Aspect();
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 v = Vector3(ViewMatrix() * glm::vec4(world, 1));
  Vector2 ndc;
  if (orthographic) {
    // With size 5 and aspect 2, a view-space point (5, 0, 3) gives ndc (0.5, 0) and viewport
    // (0.75, 0.5, 3).
    ndc = {v.x / (orthographicSize * Aspect()), v.y / orthographicSize};
  } else {
    // Behind the camera the division flips the point, as a projection does.
    const float z = v.z != 0 ? v.z : 1e-20f;
    ndc = {v.x / (z * TanHalf() * Aspect()), v.y / (z * TanHalf())};
  }
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// Undoes WorldToViewportPoint: z says how deep to place the point. In perspective a z of 0 gives
// the camera's own position, whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Vector2 ndc(viewport.x * 2 - 1, viewport.y * 2 - 1);
  const float z = viewport.z;
  Vector3 v;
  if (orthographic)
    v = {ndc.x * orthographicSize * Aspect(), ndc.y * orthographicSize, z};
  else
    v = {ndc.x * z * TanHalf() * Aspect(), ndc.y * z * TanHalf(), z};
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * v;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Vector2 s = ScreenSize();
  return {screen.x / s.x, screen.y / s.y, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Vector2 s = ScreenSize();
  return {viewport.x * s.x, viewport.y * s.y, viewport.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, GetTransform().Forward());
  // Ray's constructor normalises this difference. Hit distances count from the near plane, not
  // from the camera.
  return Ray(nearPoint, nearPoint - GetTransform().Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// Errs towards visible: a box outside the view near a corner of the frustum is accepted when no
// single plane has all eight of its corners beyond it.
bool Camera::IsVisible(const Bounds& world) const {
  if (world.Empty()) return false;
  const glm::mat4 view = ViewMatrix();
  Vector3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const Vector3 c((i & 1) ? world.max.x : world.min.x, (i & 2) ? world.max.y : world.min.y,
                    (i & 4) ? world.max.z : world.min.z);
    corners[i] = Vector3(view * glm::vec4(c, 1));
  }
  // Outside when every corner lies beyond the same plane of the frustum.
  const float sx = orthographic ? orthographicSize * Aspect() : TanHalf() * Aspect();
  const float sy = orthographic ? orthographicSize : TanHalf();
  auto allOutside = [&](auto outside) {
    for (const Vector3& c : corners)
      if (!outside(c)) return false;
    return true;
  };
  if (allOutside([&](const Vector3& c) { return c.z < nearClipPlane; })) return false;
  if (allOutside([&](const Vector3& c) { return c.z > farClipPlane; })) return false;
  if (orthographic) {
    if (allOutside([&](const Vector3& c) { return c.x > sx; })) return false;
    if (allOutside([&](const Vector3& c) { return c.x < -sx; })) return false;
    if (allOutside([&](const Vector3& c) { return c.y > sy; })) return false;
    if (allOutside([&](const Vector3& c) { return c.y < -sy; })) return false;
  } else {
    // At depth z the half width is sx * z: with a 90 degree field of view and aspect 1, x = 4 at z
    // = 3 is outside.
    if (allOutside([&](const Vector3& c) { return c.x > sx * c.z; })) return false;
    if (allOutside([&](const Vector3& c) { return c.x < -sx * c.z; })) return false;
    if (allOutside([&](const Vector3& c) { return c.y > sy * c.z; })) return false;
    if (allOutside([&](const Vector3& c) { return c.y < -sy * c.z; })) return false;
  }
  return true;
}

bool Camera::IsVisible(const MeshRenderer& renderer) const { return IsVisible(renderer.WorldBounds()); }

Camera* Scene::MainCamera() const {
  Camera* best = nullptr;
  for (Component* c : Registered(Registry::Camera))
    if (c->IsActiveAndEnabled()) {
      auto* cam = static_cast<Camera*>(c);
      // Strictly less, so among equal depths the camera that comes first in the registry stays
      // chosen.
      if (!best || cam->depth < best->depth) best = cam;
    }
  return best;
}

}  // namespace knotwork::engine
