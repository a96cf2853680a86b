/*
 * Shows one background at a time, picked by index from `settings`. Creation initialises the stored
 * choice, or the first when none is stored; UpdateSetting switches later without saving the new
 * index.
 */
#include "settings/background_setting.h"

#include "core/log.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "settings/preference_keys.h"

namespace knotwork {

void ColorBackgroundSetting::Initialize() {
  if (cam) cam->backgroundColor = color;
}

void StarBackgroundSetting::Initialize() {
  if (cam) cam->backgroundColor = engine::Color{0, 0, 0, 1};
  if (stars) stars->SetActive(true);
}

// The camera keeps its black; a colour background sets its own when initialised.
void StarBackgroundSetting::Remove() {
  if (stars) stars->SetActive(false);
}

void BackgroundSystem::OnCreation() {
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  const int count = static_cast<int>(settings.size());
  current = prefs.HasKey(playerPrefsKey) ? prefs::ClampedIndex(prefs.GetInt(playerPrefsKey), count) : 0;
  if (current < count && settings[static_cast<size_t>(current)]) settings[static_cast<size_t>(current)]->Initialize();
}

void BackgroundSystem::UpdateSetting(int id) {
  const int count = static_cast<int>(settings.size());
  if (id < 0 || id >= count) {
    Log::Error("BackgroundSystem: no background " + std::to_string(id));
    return;
  }
  // Removing comes first so that choosing the current star background again leaves the stars on. A
  // null slot is skipped, yet `current` still moves to it.
  if (current >= 0 && current < count && settings[static_cast<size_t>(current)])
    settings[static_cast<size_t>(current)]->Remove();
  current = id;
  if (settings[static_cast<size_t>(id)]) settings[static_cast<size_t>(id)]->Initialize();
}

}  // namespace knotwork
