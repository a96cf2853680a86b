/*
 * Links a component to the object that carries it. Transform, scene and engine are reached through
 * that object, and routine and enable requests are passed on to the scene. Off an object, those
 * three getters throw, while the time, input and routine queries answer with zero, an empty
 * snapshot or false.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/log.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace knotwork::engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
  if (!object_) throw std::logic_error(TypeName() + " is not on a scene object");
  return object_->transform;
}

Scene& Component::GetScene() const {
  if (!object_) throw std::logic_error(TypeName() + " is not on a scene object");
  return object_->GetScene();
}

Engine& Component::GetEngine() const { return GetScene().GetEngine(); }

void Component::SetEnabled(bool enabled) {
  // Templates and free-standing components only store the flag; on other objects the scene makes
  // the change.
  if (object_ && !object_->IsTemplate())
    object_->GetScene().SetComponentEnabled(this, enabled);
  else
    enabled_ = enabled;
}

RoutineId Component::StartRoutine(Routine routine) {
  if (!object_ || object_->IsTemplate()) {
    Log::Error("Cannot start a waiting routine: " + TypeName() + " is not on a scene object");
    return 0;
  }
  return object_->GetScene().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (object_) object_->GetScene().StopRoutine(id);
}

void Component::StopAllRoutines() {
  if (object_) object_->GetScene().StopRoutinesOf(this);
}

bool Component::RoutineRunning(RoutineId id) const { return object_ && object_->GetScene().RoutineRunning(id); }

float Component::DeltaTime() const { return object_ ? GetEngine().Time().deltaTime : 0.0f; }
double Component::TimeSinceSceneLoad() const { return object_ ? GetEngine().Time().timeSinceSceneLoad : 0.0; }

const InputSnapshot& Component::Input() const {
  // Static because the function returns a reference; components also get this one while scene
  // input is held.
  static const InputSnapshot none;
  return object_ && !GetEngine().SceneInputHeld() ? GetEngine().SceneInput() : none;
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler allocates with malloc, hence std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // The longer prefix goes first; removing knotwork:: first would leave engine:: behind.
  for (const char* prefix : {"knotwork::engine::", "knotwork::"}) {
    const std::string p(prefix);
    for (size_t at; (at = name.find(p)) != std::string::npos;) name.erase(at, p.size());
  }
  return name;
}

}  // namespace knotwork::engine
