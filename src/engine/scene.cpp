/*
 * Owns the object tree of the running game, calls the component hooks and runs the waiting
 * routines. Objects enter through Adopt and their components through Register; RefreshComponent
 * then compares a component's state with its created_ and live_ flags and calls the hooks that
 * close the gap. Destruction marks things gone or dead and parks their memory in the graveyards,
 * which Sweep empties once the lists no longer refer to them. Hooks can call back into the scene,
 * so flags change before the hook that goes with them.
 */
#include "engine/scene.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/log.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/pointer_router.h"
#include "engine/rendering.h"
#include "engine/widgets.h"

namespace knotwork::engine {
namespace {

std::string Describe(const Component* c) {
  std::string where = c->Object() ? " on \"" + c->Object()->Name() + "\"" : "";
  return c->TypeName() + where;
}

// Pre-order list of an object and its descendants.
void Collect(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (SceneObject* c : o->Children()) Collect(c, out);
}

}  // namespace

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
  Clear(false);
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
}

// ---------------------------------------------------------------- objects

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  if (parent && parent->template_) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), true));
    SceneObject* raw = owned.get();
    Adopt(std::move(owned), parent);
    return raw;
  }
  if (parent && parent->gone_) throw std::logic_error("CreateObject under destroyed object \"" + parent->name_ + "\"");
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), false));
  SceneObject* raw = owned.get();
  Adopt(std::move(owned), parent);
  return raw;
}

SceneObject* Scene::CreateTemplate(std::string name) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), true));
  SceneObject* raw = owned.get();
  Adopt(std::move(owned), nullptr);
  return raw;
}

// Keeping templates out of roots_ is what hides them from FindObject, RootObjects and ObjectCount,
// which start from roots_ alone.
void Scene::Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent) {
  object->parent_ = parent;
  object->transform.dirty_ = false;
  object->transform.MarkDirty();
  if (parent)
    parent->children_.push_back(std::move(object));
  else if (object->template_)
    templates_.push_back(std::move(object));
  else
    roots_.push_back(std::move(object));
}

// Looks in the list Adopt chose, so parent_ and the template flag must still match it; if they do
// not, it throws before changing anything.
std::unique_ptr<SceneObject> Scene::Detach(SceneObject* object) {
  auto& list = object->parent_ ? object->parent_->children_ : (object->template_ ? templates_ : roots_);
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == object) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      list.erase(it);
      owned->parent_ = nullptr;
      return owned;
    }
  throw std::logic_error("scene object \"" + object->name_ + "\" is not where its parent says");
}

SceneObject* Scene::FindObject(const std::string& name) const {
  std::vector<SceneObject*> all;
  for (auto& r : roots_) Collect(r.get(), all);
  for (SceneObject* o : all)
    if (o->name_ == name && o->ActiveInHierarchy()) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

size_t Scene::ObjectCount() const {
  std::vector<SceneObject*> all;
  for (auto& r : roots_) Collect(r.get(), all);
  return all.size();
}

std::vector<Camera*> Scene::Cameras() const { return Live<Camera>(Registry::Camera); }
std::vector<Collider*> Scene::Colliders() const { return Live<Collider>(Registry::Collider); }
std::vector<MeshRenderer*> Scene::Renderers() const { return Live<MeshRenderer>(Registry::Renderer); }
std::vector<LineRenderer*> Scene::LineRenderers() const { return Live<LineRenderer>(Registry::LineRenderer); }
std::vector<Light*> Scene::Lights() const { return Live<Light>(Registry::Light); }
std::vector<SoundSource*> Scene::SoundSources() const { return Live<SoundSource>(Registry::Sound); }

// ---------------------------------------------------------------- cloning

std::unique_ptr<SceneObject> Scene::CloneTree(const SceneObject& original, bool asTemplate, CloneMap& map,
                                              std::vector<Component*>& made) {
  auto copy = std::unique_ptr<SceneObject>(new SceneObject(*this, original.name_, asTemplate));
  copy->activeSelf_ = original.activeSelf_;
  copy->transform.localPosition_ = original.transform.localPosition_;
  copy->transform.localRotation_ = original.transform.localRotation_;
  copy->transform.localScale_ = original.transform.localScale_;
  map.Add(&original, copy.get());
  for (auto& c : original.components_) {
    if (c->dead_) continue;
    std::unique_ptr<Component> clone = c->Clone();
    clone->object_ = copy.get();
    clone->enabled_ = c->enabled_;
    Component* raw = clone.get();
    map.Add(dynamic_cast<const void*>(c.get()), static_cast<void*>(raw));
    copy->components_.push_back(std::move(clone));
    made.push_back(raw);
  }
  for (auto& child : original.children_) {
    // A child is marked gone before its destroy hooks run and detached only afterwards, so a clone
    // made by such a hook can still meet it.
    if (child->gone_) continue;
    auto childCopy = CloneTree(*child, asTemplate, map, made);
    childCopy->parent_ = copy.get();
    copy->children_.push_back(std::move(childCopy));
  }
  return copy;
}

SceneObject* Scene::InstantiateImpl(const SceneObject& original, SceneObject* parent, const Vector3* position,
                                    const Quaternion* rotation) {
  if (parent && parent->gone_) throw std::logic_error("Instantiate under destroyed object \"" + parent->name_ + "\"");
  const bool asTemplate = parent && parent->template_;
  CloneMap map;
  std::vector<Component*> made;
  std::unique_ptr<SceneObject> tree = CloneTree(original, asTemplate, map, made);
  SceneObject* root = tree.get();
  Adopt(std::move(tree), parent);
  if (position) root->transform.SetPosition(*position);
  if (rotation) root->transform.SetRotation(*rotation);
  // Cloned rectangles keep the local positions they were cloned with, under
  // their new parents (parents first, as sizes depend on them).
  for (Component* c : made)
    if (auto* rect = dynamic_cast<RectTransform*>(c)) rect->Rebase();
  // AfterClone gets the map of the whole tree, so it has to wait until the last clone exists.
  for (Component* c : made) {
    try {
      c->AfterClone(map);
    } catch (const std::exception& e) {
      Log::Error("Error in AfterClone of " + Describe(c) + ": " + e.what());
    }
  }
  if (!asTemplate) {
    // The clones are all registered before the first hook runs, so a creation hook can already
    // find the others through the scene. Refresh(root) then runs the hooks; during a scene's
    // set-up it starts nothing, and they wait for FinishLoading.
    for (Component* c : made) Register(c, false);
    Refresh(root);
  }
  return root;
}

SceneObject* Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
  return InstantiateImpl(original, parent, nullptr, nullptr);
}

SceneObject* Scene::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, SceneObject* parent) {
  return InstantiateImpl(original, parent, &position, &rotation);
}

// ---------------------------------------------------------------- lifecycle

bool Scene::Call(Component* c, void (Component::*hook)(), const char* hookName) {
  // While hookDepth_ is above zero SweepIfIdle frees nothing, so a hook may destroy its own
  // object. Exceptions end here, which keeps the count balanced and lets the remaining components
  // carry on.
  ++hookDepth_;
  bool ok = true;
  try {
    (c->*hook)();
  } catch (const std::exception& e) {
    ok = false;
    Log::Error(std::string("Error in ") + hookName + " of " + Describe(c) + ": " + e.what());
  } catch (...) {
    ok = false;
    Log::Error(std::string("Error in ") + hookName + " of " + Describe(c) + ": unknown error");
  }
  --hookDepth_;
  return ok;
}

// Destruction asks RegistryKind again to find the list to remove from, so the kind must not change
// during a component's life; otherwise a dangling pointer would stay behind.
void Scene::Register(Component* c, bool refresh) {
  c->sequence_ = nextSequence_++;
  components_.push_back(c);
  const Registry kind = c->RegistryKind();
  if (kind != Registry::None) registries_[static_cast<size_t>(kind)].push_back(c);
  if (loading_) {
    loadedDuringSetUp_.push_back(c);
    return;
  }
  if (refresh) RefreshComponent(c, c->object_->ActiveInHierarchy());
}

void Scene::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

// On an object that becomes active for the first time, an enabled component gets OnCreation, a
// place in the start queue and WhenEnabled. Deactivating brings WhenDisabled, and reactivating
// brings WhenEnabled without a second OnCreation.
void Scene::RefreshComponent(Component* c, bool objectActive) {
  if (c->dead_) return;
  // In a scene being set up, nothing runs until the whole set-up is done.
  if (loading_ && !c->created_) return;
  if (objectActive && !c->created_) {
    // Set before the hook, so that a refresh from inside OnCreation does not create the component
    // again.
    c->created_ = true;
    Call(c, &Component::OnCreation, "OnCreation");
    if (c->dead_) return;
    objectActive = c->object_->ActiveInHierarchy();
  }
  const bool shouldBeLive = objectActive && c->enabled_ && c->created_;
  if (shouldBeLive && !c->live_) {
    c->live_ = true;
    QueueStart(c);
    Call(c, &Component::WhenEnabled, "WhenEnabled");
  } else if (!shouldBeLive && c->live_) {
    c->live_ = false;
    Call(c, &Component::WhenDisabled, "WhenDisabled");
  }
  // Tests the object and not shouldBeLive, which is also false for a component that is merely
  // disabled and may keep its routines.
  if (!c->dead_ && !c->object_->ActiveInHierarchy()) StopRoutinesOf(c);
}

void Scene::Refresh(SceneObject* object) {
  if (object->gone_ || object->template_) return;
  const bool active = object->ActiveInHierarchy();
  for (Component* c : object->Components())
    if (c->object_ == object) RefreshComponent(c, active && object->ActiveInHierarchy());
  for (SceneObject* child : object->Children())
    if (child->parent_ == object) Refresh(child);
}

void Scene::SetComponentEnabled(Component* c, bool enabled) {
  if (c->enabled_ == enabled) return;
  c->enabled_ = enabled;
  if (c->dead_ || !c->object_ || c->object_->gone_) return;
  RefreshComponent(c, c->object_->ActiveInHierarchy());
}

void Scene::BeginLoading(int buildIndex, std::string name) {
  buildIndex_ = buildIndex;
  name_ = std::move(name);
  loading_ = true;
}

void Scene::FinishLoading() {
  loading_ = false;
  std::vector<Component*> loaded;
  loaded.swap(loadedDuringSetUp_);
  // Every creation hook of the scene first...
  for (Component* c : loaded) {
    // An earlier hook may already have led to this one's creation. Components on inactive objects
    // are left for a later refresh.
    if (c->dead_ || c->created_ || !c->object_->ActiveInHierarchy()) continue;
    c->created_ = true;
    Call(c, &Component::OnCreation, "OnCreation");
  }
  // ...then the enable hooks; start hooks come with the first frame.
  for (Component* c : loaded)
    if (!c->dead_ && c->created_) RefreshComponent(c, c->object_->ActiveInHierarchy());
}

// ---------------------------------------------------------------- destruction

void Scene::Destroy(SceneObject* object) {
  // destroyed_ means scheduled, gone_ means torn down. DestroyImmediate tests only gone_, so it
  // also works on a scheduled object, which RunEndOfFrame then passes over.
  if (!object || object->destroyed_) return;
  object->destroyed_ = true;
  pendingObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->dead_ || component->destroyQueued_) return;
  component->destroyQueued_ = true;
  pendingComponents_.push_back(component);
}

void Scene::DestroyImmediate(SceneObject* object) {
  if (!object || object->gone_) return;
  DestroyNow(object);
  SweepIfIdle();
}

// Goes over the whole subtree once per step: mark the objects gone, disable, call OnDestroy, mark
// the components dead. OnDestroy hooks thus run after the tree has been disabled and before this
// pass marks its components dead.
void Scene::Teardown(SceneObject* object) {
  std::vector<SceneObject*> all;
  Collect(object, all);
  for (SceneObject* o : all) {
    o->destroyed_ = true;
    o->gone_ = true;
  }
  std::vector<Component*> comps;
  for (SceneObject* o : all)
    for (Component* c : o->Components()) comps.push_back(c);
  for (Component* c : comps) {
    if (c->live_) {
      c->live_ = false;
      Call(c, &Component::WhenDisabled, "WhenDisabled");
    }
    StopRoutinesOf(c);
  }
  for (Component* c : comps) {
    if (c->dead_) continue;
    if (c->created_) Call(c, &Component::OnDestroy, "OnDestroy");
    StopRoutinesOf(c);
  }
  for (Component* c : comps) {
    if (c->dead_) continue;
    c->dead_ = true;
    if (engine_->router_) engine_->router_->Forget(c);
    const Registry kind = c->RegistryKind();
    // Sweep does not go through the registries, so the entry has to go before the memory does.
    if (kind != Registry::None) std::erase(registries_[static_cast<size_t>(kind)], c);
  }
}

void Scene::DestroyNow(SceneObject* object) {
  if (object->gone_) return;
  Teardown(object);
  // A hook may have moved the object; it goes from wherever it is now.
  graveyard_.push_back(Detach(object));
}

void Scene::DestroyComponentNow(Component* c) {
  if (c->dead_) return;
  if (c->live_) {
    c->live_ = false;
    Call(c, &Component::WhenDisabled, "WhenDisabled");
  }
  StopRoutinesOf(c);
  // WhenDisabled may have destroyed the whole object at once; Teardown has then finished this
  // component too.
  if (c->dead_) return;
  if (c->created_) Call(c, &Component::OnDestroy, "OnDestroy");
  // OnDestroy can start a routine while the object is active; left alone, it would outlive its
  // owner.
  StopRoutinesOf(c);
  if (c->dead_) return;
  c->dead_ = true;
  if (engine_->router_) engine_->router_->Forget(c);
  const Registry kind = c->RegistryKind();
  if (kind != Registry::None) std::erase(registries_[static_cast<size_t>(kind)], c);
  SceneObject* o = c->object_;
  for (auto it = o->components_.begin(); it != o->components_.end(); ++it)
    if (it->get() == c) {
      componentGraveyard_.push_back(std::move(*it));
      o->components_.erase(it);
      break;
    }
}

void Scene::RunEndOfFrame() {
  // The size is read on each round because hooks may schedule more objects, which go in this same
  // loop. Objects come first, so a component scheduled along with its object is already dead when
  // its turn comes.
  for (size_t i = 0; i < pendingObjects_.size(); ++i) {
    SceneObject* o = pendingObjects_[i];
    if (!o->gone_) DestroyNow(o);
  }
  pendingObjects_.clear();
  for (size_t i = 0; i < pendingComponents_.size(); ++i) {
    Component* c = pendingComponents_[i];
    if (!c->dead_) DestroyComponentNow(c);
  }
  pendingComponents_.clear();
  Sweep();
}

// The lists are cleaned before the graveyards, because the tests read dead_ and gone_ from the
// very objects about to be freed.
void Scene::Sweep() {
  // Components of torn-down objects: dead already; drop every reference.
  std::erase_if(components_, [](Component* c) { return c->dead_; });
  std::erase_if(startQueue_, [](Component* c) { return c->dead_; });
  std::erase_if(loadedDuringSetUp_, [](Component* c) { return c->dead_; });
  std::erase_if(pendingComponents_, [](Component* c) { return c->dead_; });
  std::erase_if(pendingObjects_, [](SceneObject* o) { return o->gone_; });
  std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) { return r->finished && !r->running; });
  graveyard_.clear();
  componentGraveyard_.clear();
}

// During a frame, a hook or a set-up, callers further up may still hold pointers to what was
// destroyed.
void Scene::SweepIfIdle() {
  if (!engine_->InFrame() && hookDepth_ == 0 && !loading_) Sweep();
}

// Loops over copies, since DestroyNow takes entries out of the owning lists. survive_ counts only
// at the top of a tree: a marked child goes with its root. An earlier hook may have destroyed a
// later root, hence the gone_ test.
void Scene::Clear(bool keepSurvivors) {
  for (SceneObject* root : RootObjects())
    if (!(keepSurvivors && root->survive_) && !root->gone_) DestroyNow(root);
  std::vector<SceneObject*> templates;
  for (auto& t : templates_) templates.push_back(t.get());
  for (SceneObject* t : templates)
    if (!(keepSurvivors && t->survive_) && !t->gone_) DestroyNow(t);
  Sweep();
}

// ---------------------------------------------------------------- frame phases

void Scene::RunStartPhase() {
  // Components that an OnStart hook enables join the queue and start in this same phase. One
  // disabled before its turn is skipped with startQueued_ already false, so QueueStart takes it
  // again when it next goes live.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    c->startQueued_ = false;
    if (c->dead_ || c->started_ || !c->live_) continue;
    c->started_ = true;
    Call(c, &Component::OnStart, "OnStart");
  }
  startQueue_.clear();
}

void Scene::RunFramePhase() {
  // Fixing the size leaves components added by these hooks for the next frame; indexing survives a
  // reallocation of the vector.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->live_ && c->started_ && !c->dead_) Call(c, &Component::EachFrame, "EachFrame");
  }
}

// ---------------------------------------------------------------- routines

RoutineId Scene::StartRoutine(Component* owner, Routine routine) {
  // On an early return the argument still owns the coroutine and destroys it without running it.
  if (!routine.Valid()) return 0;
  if (owner->dead_ || !owner->object_ || !owner->object_->ActiveInHierarchy()) {
    Log::Error("Cannot start a waiting routine: " + Describe(owner) + " is not on an active object");
    return 0;
  }
  auto state = std::make_unique<RoutineState>();
  state->id = nextRoutine_++;
  state->owner = owner;
  state->handle = routine.Release();
  // Needed before the first Resume, as the first co_await reads the clock. Without it, Seconds{2}
  // awaited at time 50 would set resumeAt to 2, which has long passed.
  state->handle.promise().clock = &engine_->Clock();
  RoutineState* raw = state.get();
  routines_.push_back(std::move(state));
  ++owner->routineCount_;
  Resume(raw);
  return raw->id;
}

// An exception does not come out of resume(): the promise has stored it, and it is logged here.
// running must be false again before EndRoutine, which would otherwise only mark the routine
// cancelled.
void Scene::Resume(RoutineState* state) {
  state->running = true;
  ++hookDepth_;
  state->handle.resume();
  --hookDepth_;
  state->running = false;
  auto& promise = state->handle.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      Log::Error("Error in a waiting routine of " + Describe(state->owner) + ": " + e.what());
    } catch (...) {
      Log::Error("Error in a waiting routine of " + Describe(state->owner) + ": unknown error");
    }
    promise.error = nullptr;
    EndRoutine(state);
  } else if (state->cancelled || state->handle.done()) {
    EndRoutine(state);
  }
}

void Scene::EndRoutine(RoutineState* state) {
  if (state->finished) return;
  if (state->running) {
    // Stopped from inside itself: the frame goes once it has suspended.
    state->cancelled = true;
    return;
  }
  // Set before destroy(), since destructors of the coroutine's locals may try to stop the same
  // routine again.
  state->finished = true;
  if (state->handle) state->handle.destroy();
  state->handle = {};
  --state->owner->routineCount_;
}

void Scene::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id && !r->finished) {
      EndRoutine(r.get());
      return;
    }
}

void Scene::StopRoutinesOf(const Component* owner) {
  if (owner->routineCount_ == 0) return;
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState* r = routines_[i].get();
    if (r->owner == owner && !r->finished) EndRoutine(r);
  }
}

bool Scene::RoutineRunning(RoutineId id) const {
  for (auto& r : routines_)
    if (r->id == id) return !r->finished && !r->cancelled;
  return false;
}

void Scene::RunRoutinePhase() {
  const RoutineClock& clock = engine_->Clock();
  // Routines started during this phase have already run to their first wait and are not looked at
  // again here.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* r = routines_[i].get();
    if (r->finished || r->running || r->cancelled) continue;
    auto& p = r->handle.promise();
    // A wait begun in frame 10 can end in frame 11 at the earliest, whatever its kind. With
    // resumeAt at 2.5, the 1e-6 lets a clock of 2.4999995 pass, so a rounding error does not cost
    // a whole frame.
    bool due = clock.frame > p.suspendedFrame;
    if (due && p.wait == Routine::WaitKind::Time) due = clock.time + 1e-6 >= p.resumeAt;
    if (due && p.wait == Routine::WaitKind::Condition) {
      ++hookDepth_;
      try {
        due = !p.condition || p.condition();
      } catch (const std::exception& e) {
        Log::Error("Error in a waiting routine's condition of " + Describe(r->owner) + ": " + e.what());
        due = false;
        // A condition that throws ends its routine: running is false here, so the EndRoutine below
        // frees the coroutine without resuming it.
        r->cancelled = true;
      }
      --hookDepth_;
      if (r->cancelled) {
        EndRoutine(r);
        continue;
      }
    }
    if (due) Resume(r);
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) { return r->finished && !r->running; });
}

}  // namespace knotwork::engine
