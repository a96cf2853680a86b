#include "services/hint_button.h"

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets.h"
#include "progress/hint_system.h"

namespace knotwork {

void HintButton::OnStart() {
  hintSystem = GetScene().FindObjectOfType<HintSystem>();
  UpdateButton();
  // Start hooks run after the whole scene was set up, so these come after
  // the set-up's own handlers of the two buttons.
  if (hintButton) hintHandler_ = hintButton->onPress.Add([this] { UpdateButton(); });
  if (AdButton) adHandler_ = AdButton->onPress.Add([this] { UpdateButton(); });
}

void HintButton::UpdateButton() {
  if (!hintSystem) return;
  const bool hints = hintSystem->Hints() >= 1;
  if (hintButton) hintButton->Object()->SetActive(hints);
  if (AdButton) AdButton->Object()->SetActive(!hints);
}

void HintButton::OnDestroy() {
  if (hintButton && hintHandler_) hintButton->onPress.Remove(hintHandler_);
  if (AdButton && adHandler_) AdButton->onPress.Remove(adHandler_);
  hintHandler_ = adHandler_ = 0;
}

void HintButton::AfterClone(const engine::CloneMap& map) {
  map.Remap(hintButton);
  map.Remap(AdButton);
  map.Remap(hintSystem);
  hintHandler_ = adHandler_ = 0;
}

}  // namespace knotwork
