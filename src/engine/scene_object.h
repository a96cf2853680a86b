#pragma once
// SceneObject: a named thing in a scene with a transform, components and
// child objects. The scene owns its root objects, an object owns its
// components and its children; everyone else holds plain pointers, which
// stay valid until the end of the frame in which the object is destroyed.
//
//   SceneObject* knot = scene.CreateObject("Knot", parent);
//   knot->transform.SetLocalPosition({1, 0, 0});
//   auto* collider = knot->AddComponent<SphereCollider>();
//   collider->radius = 0.5f;
//   KnotBehaviour* kb = knot->GetComponent<KnotBehaviour>();
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace knotwork::engine {

class Scene;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  Transform transform{*this};

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Own flag, and whether it and every parent are active.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  // Activating runs the creation and enable hooks of what becomes active,
  // at once; deactivating runs the disable hooks and ends the waiting
  // routines of every component below.
  void SetActive(bool active);

  SceneObject* Parent() const { return parent_; }
  // Makes this object a child of `parent` (null: a root object), last among
  // its children. With keepWorld the world position, rotation and scale stay
  // as they are; otherwise the local values are kept.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  size_t ChildCount() const { return children_.size(); }
  SceneObject* Child(size_t index) const { return children_.at(index).get(); }
  std::vector<SceneObject*> Children() const;
  int SiblingIndex() const;
  SceneObject* Root();
  bool IsDescendantOf(const SceneObject* other) const;
  // The first descendant with this name (depth first), or null.
  SceneObject* FindChild(const std::string& name) const;

  Scene& GetScene() const { return *scene_; }
  Engine& GetEngine() const;

  // A template is never active: it only serves to be cloned.
  bool IsTemplate() const { return template_; }
  // Scheduled for destruction or destroyed.
  bool IsDestroyed() const { return destroyed_; }

  // Kept when the scene changes (the whole root object it belongs to).
  void SurviveSceneChanges();
  bool SurvivesSceneChanges() const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Adds an existing component (e.g. a clone).
  Component* Attach(std::unique_ptr<Component> component);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->dead_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->dead_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Components on this object and its descendants, depth first, parents
  // before children; by default only on objects active in the hierarchy.
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive, false);
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
  }
  // This object first, then its parents.
  template <typename T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  std::vector<Component*> Components() const;

 private:
  friend class Scene;
  friend class Transform;
  SceneObject(Scene& scene, std::string name, bool isTemplate);

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_)
      if (!c->dead_)
        if (auto* t = dynamic_cast<T*>(c.get())) {
          out.push_back(t);
          if (firstOnly) return;
        }
    for (auto& child : children_) {
      if (!includeInactive && !child->activeSelf_) continue;
      child->CollectInChildren<T>(out, includeInactive, firstOnly);
      if (firstOnly && !out.empty()) return;
    }
  }

  Scene* scene_;
  std::string name_;
  bool activeSelf_ = true;
  bool template_ = false;
  bool destroyed_ = false;
  bool gone_ = false;  // torn down: hooks have run, memory waits for the sweep
  bool survive_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
  return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace knotwork::engine
