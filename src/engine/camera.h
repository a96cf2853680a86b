#pragma once
// Camera: looks along its object's forward axis (+z) with its up axis up.
// The view fills the screen, so the aspect is the screen's width over its
// height.
//
// Points: screen points are pixels (origin bottom left, y up); viewport
// points are the same divided by the screen size (0..1 across the view).
// Their z is the distance in front of the camera, in world units, along its
// forward axis: WorldToScreenPoint gives it, ScreenToWorldPoint takes it.
#include <glm/mat4x4.hpp>

#include "engine/bounds.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/ray.h"

namespace knotwork::engine {

class MeshRenderer;

class Camera : public ComponentOf<Camera> {
 public:
  bool orthographic = false;
  float fieldOfView = 60;        // vertical, degrees (perspective)
  float orthographicSize = 5;    // half the view's height, world units (orthographic)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  // Cameras draw in ascending depth; the first live one is the main view.
  int depth = 0;

  float Aspect() const;
  Vector2 ScreenSize() const;

  // Camera-local view space with +z forward (left-handed), for the renderer.
  glm::mat4 ViewMatrix() const;
  // Maps view space to GL clip space (z in [-1, 1]).
  glm::mat4 ProjectionMatrix() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  // From the near plane through the point, away from the camera.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  // Whether a world-space box is (at least partly) inside the view frustum.
  bool IsVisible(const Bounds& world) const;
  // Whether the renderer's world bounds are inside the view frustum.
  bool IsVisible(const MeshRenderer& renderer) const;

  Registry RegistryKind() const override { return Registry::Camera; }

 private:
  float TanHalf() const;

  // The view matrix is asked for by every visibility test and conversion,
  // many times a frame; it only changes when the camera's object moves.
  mutable glm::mat4 viewKey_{0.0f};
  mutable glm::mat4 view_{1.0f};
  mutable bool viewValid_ = false;
};

}  // namespace knotwork::engine
