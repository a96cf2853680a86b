/*
 * Switches the puzzle between colour schemes, each with its own surface material, colour
 * controller and, in some, a light and marker object. ColorSettingSystem activates the stored
 * scheme's object on creation; a later switch removes the old scheme and calls ChangeTo on the new
 * one, which also repaints the knots and rods already built. The chosen index is not saved here.
 */
#include "settings/color_setting.h"

#include "core/log.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "play/color_controller.h"
#include "play/knot_behaviour.h"
#include "play/knot_behaviour_factory.h"
#include "play/knot_list_instantiator.h"
#include "play/line_renderer_connection_factory.h"
#include "play/mesh_connection.h"
#include "play/mesh_render_connection_factory.h"
#include "settings/preference_keys.h"

namespace knotwork {

void ColorSetting::Initialize() {
  Log::Info("Initliazer Color Setting");
  if (mesh) mesh->SetMaterials({MeshMaterial, MeshMaterial, MeshMaterial});
  // The instantiator and the factories share this one controller, so pieces they build later can
  // follow the scheme too.
  if (instantiator) instantiator->cc = colorController;
  if (knotFactory) knotFactory->cc = colorController;
  if (connectionsFactory) connectionsFactory->cc = colorController;
  if (lineConnectionFactory) lineConnectionFactory->cc = colorController;
  Init();
}

// Initialize runs first to put the surface, factories and light in place; without an instantiator
// there are no pieces to repaint and the work ends there. The colour table must grow before the
// loops, since Colorize may ask for any colour the puzzle uses.
void ColorSetting::ChangeTo() {
  Initialize();
  if (!instantiator) return;
  // The puzzle may use more colours than the scheme's table was made with.
  if (colorController && instantiator->list) colorController->EnsureColors(instantiator->list->MaxColor());
  for (engine::SceneObject* o : instantiator->knots) {
    if (!o) continue;
    if (auto* knot = o->GetComponent<KnotBehaviour>()) {
      knot->cc = colorController;
      // A locked knot ignores Colorize; the tutorial locks knots it has
      // coloured, and they must change scheme as well.
      const bool locked = knot->Locked();
      // The lock is lifted only for the repaint and then put back as it was, so an unlocked knot
      // stays unlocked.
      knot->SetLocked(false);
      knot->Colorize(knot->color);
      knot->SetLocked(locked);
    }
  }
  for (const auto& row : instantiator->lines)
    for (engine::SceneObject* o : row) {
      if (!o) continue;
      if (auto* rod = o->GetComponent<MeshConnection>()) {
        // The controller is replaced before Colorize, which would otherwise paint from the old
        // scheme. The rod keeps its own colour index.
        rod->cc = colorController;
        rod->Colorize(rod->Color);
      }
    }
}

// Sets kind and intensity at each switch, so schemes that share one light each get their own
// strength.
void EmmissionColorSetting::Init() {
  if (!ligth) return;
  ligth->SetEnabled(true);
  ligth->kind = engine::LightKind::Directional;
  ligth->intensity = lightIntensity;
}

void EmmissionColorSetting::Remove() {
  if (ligth) ligth->SetEnabled(false);
}

void EmmissionColorSetting::AfterClone(const engine::CloneMap& map) { map.Remap(ligth); }

void MarkedColorSetting::Init() {
  EmmissionColorSetting::Init();
  if (marks) marks->SetActive(true);
}

// Undoes both halves of Init, the light through the base class and then the marks.
void MarkedColorSetting::Remove() {
  EmmissionColorSetting::Remove();
  if (marks) marks->SetActive(false);
}

void MarkedColorSetting::AfterClone(const engine::CloneMap& map) {
  EmmissionColorSetting::AfterClone(map);
  map.Remap(marks);
}

void ColorSettingSystem::OnCreation() {
  engine::PreferenceStore& prefs = GetEngine().Preferences();
  const int count = static_cast<int>(colorSettings.size());
  // A stored index past the schemes (a hand-edited file, a scheme removed
  // in an update) falls back to the first.
  const int index = prefs.HasKey(prefs::kColorSetting) ? prefs::ClampedIndex(prefs.GetInt(prefs::kColorSetting), count) : 0;
  currentSetting = index;
  // Only activates the object; ChangeTo is not called, so nothing is repainted here. With no
  // schemes, index 0 fails the test against a count of 0.
  if (index < count && colorSettings[static_cast<size_t>(index)])
    colorSettings[static_cast<size_t>(index)]->Object()->SetActive(true);
}

// Choosing the current scheme again does nothing, and an index outside the list is logged and
// leaves the present scheme in place.
void ColorSettingSystem::ChangeColorSetting(int setting) {
  if (setting == currentSetting) return;
  const int count = static_cast<int>(colorSettings.size());
  if (setting < 0 || setting >= count) {
    Log::Error("ColorSettingSystem: no colour scheme " + std::to_string(setting));
    return;
  }
  // The old scheme goes first: if both use the same light, removing it afterwards would switch off
  // what the new one had just enabled.
  if (currentSetting >= 0 && currentSetting < count && colorSettings[static_cast<size_t>(currentSetting)])
    colorSettings[static_cast<size_t>(currentSetting)]->Remove();
  if (ColorSetting* next = colorSettings[static_cast<size_t>(setting)]) next->ChangeTo();
  currentSetting = setting;
}

}  // namespace knotwork
