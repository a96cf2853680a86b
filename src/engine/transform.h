#pragma once
// Transform: where a scene object is. Position, rotation and scale are kept
// relative to the parent object (local values); world values are derived.
//
// Axes: x right, y up, z forward. An object looks along its forward axis
// (+z of its rotation), so a camera at (0, 0, -10) with no rotation looks at
// the origin. A positive angle about an axis turns the way glm's
// angleAxis turns (90 degrees about +y takes +z to +x).
//
// Euler angles (degrees) are applied roll about z first, then pitch about x,
// then yaw about y: rotation = yaw(y) * pitch(x) * roll(z). Read back, each
// lies in [0, 360). A small positive pitch tilts the forward axis downwards.
#include <glm/mat4x4.hpp>

#include "core/vector.h"

namespace knotwork::engine {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& Object() const { return *owner_; }

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  Vector3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vector3 degrees);

  Vector3 Position() const;
  void SetPosition(Vector3 p);
  Quaternion Rotation() const;
  void SetRotation(Quaternion q);
  Vector3 EulerAngles() const;
  void SetEulerAngles(Vector3 degrees);
  // The world scale as far as a scale can describe it (parent scales times
  // own, axis by axis; rotation between them is ignored).
  Vector3 LossyScale() const;

  Vector3 Right() const;
  Vector3 Up() const;
  Vector3 Forward() const;

  const glm::mat4& LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Directions ignore scale; vectors do not.
  Vector3 TransformDirection(Vector3 local) const;
  Vector3 InverseTransformDirection(Vector3 world) const;
  Vector3 TransformVector(Vector3 local) const;

  void Translate(Vector3 offset, Space relativeTo = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
  // Turns the object about the line through `point` along `axis`: position
  // and rotation move together (an orbit).
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  // Points the forward axis at `target`, keeping the up axis as close to
  // `worldUp` as possible. Nothing happens when the target is the object's
  // own position.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3(0, 1, 0));

  // Euler conversion with the convention above; exposed for the camera code.
  static Quaternion FromEuler(Vector3 degrees);
  static Vector3 ToEuler(Quaternion q);

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();

  SceneObject* owner_;
  Vector3 localPosition_{0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1};
  mutable glm::mat4 world_{1};
  mutable bool dirty_ = true;
};

}  // namespace knotwork::engine
