/*
 * Keeps the object tree: parent_ points up, children_ owns downwards, and the scene's own lists
 * hold the objects without a parent. Activity and survival are worked out by walking up that chain
 * on each call, not stored per descendant. Changes of flag, parent or components are made here and
 * then passed to the scene, except on templates, which take no part in its live bookkeeping.
 */
#include "engine/scene_object.h"

#include <stdexcept>

#include "engine/scene.h"
#include "engine/widgets.h"

namespace knotwork::engine {

SceneObject::SceneObject(Scene& scene, std::string name, bool isTemplate)
    : scene_(&scene), name_(std::move(name)), template_(isTemplate) {}

SceneObject::~SceneObject() = default;

Engine& SceneObject::GetEngine() const { return scene_->GetEngine(); }

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_ || o->template_ || o->gone_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Here only the flag changes; the scene is not told, so no hooks follow.
  if (template_ || gone_) return;
  scene_->Refresh(this);
}

std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : (template_ ? scene_->templates_ : scene_->roots_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

SceneObject* SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool SceneObject::IsDescendantOf(const SceneObject* other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

// Searches a child's whole subtree before its next sibling: if A contains a B and a second B
// follows A, the inner one is returned.
SceneObject* SceneObject::FindChild(const std::string& name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (auto* found = c->FindChild(name)) return found;
  }
  return nullptr;
}

// The mark goes on the present root. If that root later gets a parent, the mark of its new root
// decides instead.
void SceneObject::SurviveSceneChanges() { Root()->survive_ = true; }
bool SceneObject::SurvivesSceneChanges() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->survive_;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (gone_) throw std::logic_error("SetParent on destroyed object \"" + name_ + "\"");
  if (parent == this || (parent && parent->IsDescendantOf(this)))
    throw std::invalid_argument("SetParent: \"" + name_ + "\" cannot become a child of itself or of its own descendant");
  if (parent && parent->template_ != template_)
    throw std::logic_error("SetParent: templates and live objects cannot be parented to each other (\"" + name_ + "\")");
  // Read before the move, because afterwards the same calls would go through the new parent.
  const Vector3 position = transform.Position();
  const Quaternion rotation = transform.Rotation();
  const Vector3 scale = transform.LossyScale();
  scene_->Adopt(scene_->Detach(this), parent);
  if (keepWorld) {
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    // Divides the new parent's scale out axis by axis: world scale 6 under a parent of 2 gives
    // local 3. An axis where the parent's scale is zero takes the world value as it is.
    const Vector3 ps = parent ? parent->transform.LossyScale() : Vector3(1);
    transform.SetLocalScale(Vector3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                    ps.z != 0 ? scale.z / ps.z : scale.z));
  }
  // MarkDirty stops at a transform that is already dirty, so the flag is cleared first. That
  // forces the walk through the descendants, whose cached matrices may still come from the old
  // parent.
  transform.dirty_ = false;
  transform.MarkDirty();
  if (auto* rect = GetComponent<RectTransform>()) rect->Rebase();
  if (!template_) scene_->Refresh(this);
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
  if (!component) throw std::invalid_argument("Attach: no component");
  if (component->object_) throw std::logic_error("Attach: " + component->TypeName() + " is already on an object");
  if (gone_) throw std::logic_error("AddComponent on destroyed object \"" + name_ + "\"");
  Component* raw = component.get();
  // Set before Rebase and Register, so both find the component already on its object.
  raw->object_ = this;
  components_.push_back(std::move(component));
  if (auto* rect = dynamic_cast<RectTransform*>(raw)) rect->Rebase();
  if (!template_) scene_->Register(raw, true);
  return raw;
}

std::vector<Component*> SceneObject::Components() const {
  std::vector<Component*> out;
  for (auto& c : components_)
    if (!c->dead_) out.push_back(c.get());
  return out;
}

}  // namespace knotwork::engine
