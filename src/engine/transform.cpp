/*
 * Turns local position, rotation and scale into world values and back. Setters write the local
 * values and mark the cached matrix dirty here and below; LocalToWorld rebuilds it on the next
 * read, parents first. World setters convert through the parent and end in the local setters, so
 * they dirty the cache in the same way. The cache depends on one rule: everything below a dirty
 * transform is dirty too.
 */
#include "engine/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene_object.h"

namespace knotwork::engine {
namespace {

float Wrap360(float degrees) {
  // fmod keeps the sign of its argument: 725 gives 5, while -30 stays -30 and becomes 330 in the
  // next step.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod of a value a hair below 0 can round up to exactly 360.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

Quaternion Transform::FromEuler(Vector3 degrees) {
  const Quaternion yaw = glm::angleAxis(glm::radians(degrees.y), Vector3(0, 1, 0));
  const Quaternion pitch = glm::angleAxis(glm::radians(degrees.x), Vector3(1, 0, 0));
  const Quaternion roll = glm::angleAxis(glm::radians(degrees.z), Vector3(0, 0, 1));
  // The product acts from right to left, so roll is applied first and yaw last.
  return glm::normalize(yaw * pitch * roll);
}

Vector3 Transform::ToEuler(Quaternion q) {
  // rotation = Ry(yaw) Rx(pitch) Rz(roll): forward = (cos p sin y, -sin p,
  // cos p cos y); right.y = sin r cos p; up.y = cos r cos p.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // The columns of a rotation matrix are the rotated x, y and z axes.
  const Vector3 right = m[0], up = m[1], forward = m[2];
  // Rounding can push the value just past 1, where asin would return NaN.
  const float sinPitch = glm::clamp(-forward.y, -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw, roll;
  // The limit is reached about a quarter of a degree from vertical. Beyond it cos p is so small
  // that both atan2 calls would work on rounding noise.
  if (std::abs(sinPitch) < 0.99999f) {
    yaw = std::atan2(forward.x, forward.z);
    roll = std::atan2(right.y, up.y);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis;
    // put it all into yaw.
    roll = 0;
    // With roll 0 the right axis is (cos y, 0, -sin y). Pitch 90, yaw 30, roll 10 therefore reads
    // back as yaw 20, roll 0, which is the same rotation.
    yaw = std::atan2(-right.z, right.x);
  }
  return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

void Transform::MarkDirty() {
  if (dirty_) return;  // its descendants are dirty already
  dirty_ = true;
  for (auto& child : owner_->children_) child->transform.MarkDirty();
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}
Vector3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(FromEuler(degrees)); }

const glm::mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    // Scale acts first, then rotation, then translation: with scale 2 and position (5, 0, 0), the
    // local point (1, 0, 0) lands at (7, 0, 0) under a root.
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    const SceneObject* parent = owner_->parent_;
    // The recursion cleans every parent before this transform, which keeps the rule that
    // MarkDirty's early return relies on.
    world_ = parent ? parent->transform.LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

// Inverted anew on each call. It needs a nonzero scale on every axis, here and in the parents,
// since a singular matrix has no inverse.
glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::Position() const { return Vector3(LocalToWorld()[3]); }

void Transform::SetPosition(Vector3 p) {
  const SceneObject* parent = owner_->parent_;
  // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2, 0,
  // 0).
  SetLocalPosition(parent ? parent->transform.InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const {
  const SceneObject* parent = owner_->parent_;
  // Multiplied up the chain of quaternions and not read from the matrix, where scale is mixed in.
  return parent ? glm::normalize(parent->transform.Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  const SceneObject* parent = owner_->parent_;
  // Solves parent * local = q for the local rotation.
  SetLocalRotation(parent ? glm::inverse(parent->transform.Rotation()) * q : q);
}

Vector3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(Vector3 degrees) { SetRotation(FromEuler(degrees)); }

Vector3 Transform::LossyScale() const {
  const SceneObject* parent = owner_->parent_;
  return parent ? parent->transform.LossyScale() * localScale_ : localScale_;
}

Vector3 Transform::Right() const { return Rotation() * Vector3(1, 0, 0); }
Vector3 Transform::Up() const { return Rotation() * Vector3(0, 1, 0); }
Vector3 Transform::Forward() const { return Rotation() * Vector3(0, 0, 1); }

Vector3 Transform::TransformPoint(Vector3 local) const { return Vector3(LocalToWorld() * glm::vec4(local, 1)); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const { return Vector3(WorldToLocal() * glm::vec4(world, 1)); }
Vector3 Transform::TransformDirection(Vector3 local) const { return Rotation() * local; }
Vector3 Transform::InverseTransformDirection(Vector3 world) const { return glm::inverse(Rotation()) * world; }
// The 0 in w drops the translation, so only rotation and scale act.
Vector3 Transform::TransformVector(Vector3 local) const { return Vector3(LocalToWorld() * glm::vec4(local, 0)); }

void Transform::Translate(Vector3 offset, Space relativeTo) {
  // In Self space the offset is rotated but not scaled, so its length is in world units.
  SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
  // A zero axis cannot be normalized; the result would be NaN.
  if (glm::length(axis) == 0) return;
  const Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Multiplying on the right turns about the object's own axis, on the left about the world's.
  if (relativeTo == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * Rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  if (glm::length(axis) == 0) return;
  const Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  const Vector3 p = Position();
  // About the origin and +y, 90 degrees take (0, 0, 1) to (1, 0, 0).
  SetPosition(point + q * (p - point));
  SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 d = target - Position();
  if (glm::length(d) == 0) return;
  const Vector3 forward = glm::normalize(d);
  Vector3 up = glm::length(worldUp) == 0 ? Vector3(0, 1, 0) : glm::normalize(worldUp);
  // Looking along the up axis: any up at right angles will do; take the
  // current one so the roll does not jump.
  if (std::abs(glm::dot(forward, up)) > 0.99999f) {
    up = Up();
    // The current up can be parallel as well: an unrotated object looking straight up then uses
    // its backward axis (0, 0, -1), and its right axis stays +x.
    if (std::abs(glm::dot(forward, up)) > 0.99999f) up = -Vector3(glm::mat3_cast(Rotation())[2]);
  }
  // up and forward need not be at right angles, so their cross product can be shorter than 1. The
  // second product then gives an up axis square to both.
  const Vector3 right = glm::normalize(glm::cross(up, forward));
  const Vector3 trueUp = glm::cross(forward, right);
  glm::mat3 m;
  m[0] = right;
  m[1] = trueUp;
  m[2] = forward;
  SetRotation(glm::normalize(glm::quat_cast(m)));
}

}  // namespace knotwork::engine
