#pragma once
// Scene: the objects of the running game. There is one scene per engine;
// loading a scene by build index empties it (except for the objects marked
// to survive scene changes) and runs the new scene's set-up function in it.
//
// Destruction is deferred to the end of the frame: Destroy() schedules, the
// hooks run and the memory goes at the end of the frame, so a pointer taken
// during a frame stays valid for the rest of it.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ray.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

namespace knotwork::engine {

class Engine;
class Camera;
class Collider;
class MeshRenderer;
class LineRenderer;
class Light;
class SoundSource;
class Canvas;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const { return *engine_; }
  // Build index and name of the scene last loaded (-1 and "" before any).
  int BuildIndex() const { return buildIndex_; }
  const std::string& Name() const { return name_; }

  // A new object, active, at the parent's origin (or the world origin).
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // A template: never active, no hooks, not found by queries, ray casts or
  // the renderer; it exists to be cloned. Children created under a template
  // are templates too.
  SceneObject* CreateTemplate(std::string name);

  // Clones `original` (a template or a live object) with all its components
  // and children, fields copied, under `parent` with the original's local
  // position, rotation and scale. The clone is a live object: its creation
  // hooks have run when this returns (if it is active).
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // The same, placed at a world position and rotation.
  SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, SceneObject* parent = nullptr);

  // Schedules the object (with its children) for destruction at the end of
  // the frame; a second call does nothing.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Destroys at once: hooks run now and the object leaves the hierarchy;
  // its memory still lasts until the end of the frame.
  void DestroyImmediate(SceneObject* object);

  // The first component of this kind on an active object, in creation order
  // ("the single component of a kind in the scene"); null if none.
  template <typename T>
  T* FindObjectOfType() const {
    for (Component* c : components_)
      if (!c->dead_ && c->object_ && c->object_->ActiveInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (!c->dead_ && c->object_ && c->object_->ActiveInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  // The first active object with this name, depth first over the roots.
  SceneObject* FindObject(const std::string& name) const;
  std::vector<SceneObject*> RootObjects() const;
  size_t ObjectCount() const;

  // What the renderer, the audio backend and the widget code walk over:
  // the components of a kind that are enabled on active objects, in the
  // order they were added.
  std::vector<Camera*> Cameras() const;
  std::vector<Collider*> Colliders() const;
  std::vector<MeshRenderer*> Renderers() const;
  std::vector<LineRenderer*> LineRenderers() const;
  std::vector<Light*> Lights() const;
  std::vector<SoundSource*> SoundSources() const;
  // Live canvases in drawing order (ascending sortOrder, then as added).
  std::vector<Canvas*> Canvases() const;
  // The camera drawn as the main view: the live camera of lowest depth
  // (the first added among equals).
  Camera* MainCamera() const;

  // Ray casts against every live collider. Raycast gives the nearest hit
  // within maxDistance. RaycastAll gives every collider hit within
  // maxDistance, nearest first (ties in the order the colliders were added),
  // one hit per collider.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kUnlimited) const;
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance) const;

  // Lays out every canvas now (widgets resolve their rectangles).
  void ForceLayoutUpdate();


 private:
  friend class Engine;
  friend class SceneObject;
  friend class Component;
  friend class SceneLoader;

  template <typename T>
  std::vector<T*> Live(Registry r) const {
    std::vector<T*> out;
    for (Component* c : registries_[static_cast<size_t>(r)])
      if (c->live_) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  const std::vector<Component*>& Registered(Registry r) const { return registries_[static_cast<size_t>(r)]; }

  // Frame phases, called by the engine.
  void RunStartPhase();
  void RunFramePhase();
  void RunRoutinePhase();
  void RunEndOfFrame();

  // Scene change: everything that does not survive goes, hooks included.
  void Clear(bool keepSurvivors);
  void BeginLoading(int buildIndex, std::string name);
  void FinishLoading();

  // Lifecycle machinery.
  void Register(Component* c, bool refresh);
  void QueueStart(Component* c);
  void Sweep();
  void SweepIfIdle();
  void Refresh(SceneObject* object);
  void RefreshComponent(Component* c, bool objectActive);
  void SetComponentEnabled(Component* c, bool enabled);
  void DestroyNow(SceneObject* object);
  void DestroyComponentNow(Component* c);
  void Teardown(SceneObject* object);
  void Release(std::unique_ptr<SceneObject> object);
  std::unique_ptr<SceneObject> Detach(SceneObject* object);
  void Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent);
  std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, bool asTemplate, CloneMap& map,
                                         std::vector<Component*>& made);
  SceneObject* InstantiateImpl(const SceneObject& original, SceneObject* parent, const Vector3* position,
                               const Quaternion* rotation);
  bool Call(Component* c, void (Component::*hook)(), const char* hookName);

  // Waiting routines.
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component* owner);
  bool RoutineRunning(RoutineId id) const;
  struct RoutineState;
  void Resume(RoutineState* state);
  void EndRoutine(RoutineState* state);

  Engine* engine_;
  int buildIndex_ = -1;
  std::string name_;
  bool loading_ = false;
  uint64_t nextSequence_ = 1;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<std::unique_ptr<SceneObject>> templates_;
  // Every attached component of live objects, in creation order. Destroyed
  // ones are marked dead and swept at the end of the frame.
  std::vector<Component*> components_;
  std::vector<Component*> loadedDuringSetUp_;
  std::vector<Component*> startQueue_;
  std::array<std::vector<Component*>, static_cast<size_t>(Registry::Count)> registries_;
  std::vector<SceneObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  // Destroyed objects and components whose memory waits for the end of the
  // frame.
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  int hookDepth_ = 0;

  struct RoutineState {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;
    bool running = false;
    bool cancelled = false;
    bool finished = false;
  };
  std::vector<std::unique_ptr<RoutineState>> routines_;
  RoutineId nextRoutine_ = 1;
};

// Shorthands for game code: the scene is the original's (or the object's).
inline SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr) {
  return original.GetScene().Instantiate(original, parent);
}
inline SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                SceneObject* parent = nullptr) {
  return original.GetScene().Instantiate(original, position, rotation, parent);
}
inline void Destroy(SceneObject* object) {
  if (object) object->GetScene().Destroy(object);
}
inline void Destroy(Component* component) {
  if (component && component->Object()) component->Object()->GetScene().Destroy(component);
}

}  // namespace knotwork::engine
