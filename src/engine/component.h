#pragma once
// Component: a piece of behaviour or data on a scene object. Game classes
// derive from ComponentOf<Self> (or ComponentOf<Self, SomeAbstractBase>) and
// override the hooks they need:
//
//   class Spinner : public ComponentOf<Spinner> {
//    public:
//     float degreesPerSecond = 90;          // designer-set field
//    protected:
//     void EachFrame() override { GetTransform().Rotate({0, 1, 0}, degreesPerSecond * DeltaTime()); }
//   };
//   auto* s = obj->AddComponent<Spinner>();
//
// Hooks, in the order the engine calls them:
//   OnCreation    once, when the component is on an active object for the
//                 first time (added to one, or its object first becomes
//                 active). In a scene being loaded, after the whole set-up
//                 has run: every creation hook of the scene, then the
//                 enable hooks, and start hooks only from the first frame.
//   WhenEnabled   each time it becomes enabled on an active object.
//   OnStart       once, before its first EachFrame (in the first frame's
//                 start phase in which it is enabled on an active object).
//   EachFrame     every frame while enabled on an active object.
//   WhenDisabled  each time it stops being enabled on an active object:
//                 disabled, its object (or a parent) deactivated, destroyed.
//   OnDestroy     once, when destroyed, if its creation hook ran.
// An exception thrown out of a hook ends only that hook: it is logged as an
// error line with its message and the frame goes on.
//
// Cloning: a template object is cloned with all its components; each
// component is copied with its copy constructor (ComponentOf writes Clone
// for you), so designer-set fields travel. Pointers to objects or components
// inside the cloned hierarchy can be redirected to their clones in
// AfterClone. A field that must not be copied (an Event, a Subscription) is
// wrapped in FreshOnCopy<> (handlers.h).
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/handlers.h"
#include "engine/input.h"
#include "engine/routine.h"

namespace knotwork::engine {

class Engine;
class Scene;
class SceneObject;
class Transform;

// Kinds of components the scene keeps lists of, so ray casts and the
// renderer do not search every component.
enum class Registry : int { None = -1, Collider, Camera, Renderer, LineRenderer, Light, Sound, Canvas, Rect, Count };

// The mapping from a template's objects and components to their clones,
// handed to AfterClone.
class CloneMap {
 public:
  void Add(const void* original, void* clone) { map_[original] = clone; }
  void* Find(const void* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  // Redirects `ref` to the clone of what it points at, when that is part of
  // the cloned hierarchy; otherwise leaves it alone.
  template <typename T>
  void Remap(T*& ref) const {
    if (!ref) return;
    if (void* c = Find(static_cast<const void*>(MostDerived(ref)))) ref = Cast<T>(c, ref);
  }

 private:
  template <typename T>
  static const void* MostDerived(T* p) {
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(p);
    else return p;
  }
  template <typename T>
  static T* Cast(void* clone, T* original);
  std::unordered_map<const void*, void*> map_;
};

class Component {
 public:
  Component() = default;
  // A copy is a fresh, unattached component with the same fields; only the
  // enabled flag is taken from the base.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual std::unique_ptr<Component> Clone() const = 0;

  // The scene object carrying this component; null for a free-standing one
  // (the command-line tool uses some components without a scene).
  SceneObject* Object() const { return object_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  Engine& GetEngine() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled on an object that is active in the hierarchy (and created).
  bool IsActiveAndEnabled() const { return live_; }
  bool IsDestroyed() const { return dead_; }

  template <typename T>
  T* GetComponent() const;

  // Starts a waiting routine owned by this component: it runs at once up to
  // its first co_await. On an object that is not active, logs an error and
  // does not start it.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool RoutineRunning(RoutineId id) const;

  // Shortcuts to the engine's frame state.
  float DeltaTime() const;
  double TimeSinceSceneLoad() const;
  // The scene's input (Engine::SceneInput): without the pointers the
  // widgets took.
  const InputSnapshot& Input() const;

  // Readable type name for log lines.
  std::string TypeName() const;

  virtual Registry RegistryKind() const { return Registry::None; }

 protected:
  virtual void OnCreation() {}
  virtual void WhenEnabled() {}
  virtual void OnStart() {}
  virtual void EachFrame() {}
  virtual void WhenDisabled() {}
  virtual void OnDestroy() {}
  virtual void AfterClone(const CloneMap& map) {}

 private:
  friend class Scene;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  uint64_t sequence_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;
  bool dead_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  int routineCount_ = 0;
};

// Writes Clone for Derived: a copy made with Derived's copy constructor.
template <typename Derived, typename Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    if (typeid(*this) != typeid(Derived))
      throw std::logic_error(this->TypeName() + " inherits Clone from another component: derive it from ComponentOf<" +
                             this->TypeName() + ", Base>");
    if constexpr (std::is_copy_constructible_v<Derived>) {
      return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    } else {
      throw std::logic_error(this->TypeName() +
                             " cannot be cloned: a member is not copyable (wrap events and subscriptions in FreshOnCopy<>)");
    }
  }
};

template <typename T>
T* CloneMap::Cast(void* clone, T* original) {
  if constexpr (std::is_base_of_v<Component, std::remove_cv_t<T>>) {
    return dynamic_cast<T*>(static_cast<Component*>(clone));
  } else if constexpr (std::is_polymorphic_v<T>) {
    // An interface pointer: the clone map knows components by their
    // most-derived address.
    return dynamic_cast<T*>(static_cast<Component*>(clone));
  } else {
    return static_cast<T*>(clone);
  }
}

}  // namespace knotwork::engine
