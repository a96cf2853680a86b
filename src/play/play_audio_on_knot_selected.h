#pragma once
// A sound on every colouring attempt (and every completed hint).
#include "core/event.h"
#include "engine/component.h"
#include "engine/handlers.h"

namespace knotwork {

namespace engine {
class SoundSource;
}
class InputController2;

class PlayAudioOnKnotSelected : public engine::ComponentOf<PlayAudioOnKnotSelected> {
 public:
  engine::SoundSource* audioSource = nullptr;
  InputController2* ic = nullptr;

 protected:
  void OnCreation() override;
  void OnDestroy() override { subscription_.Unsubscribe(); }

 private:
  engine::FreshOnCopy<Subscription> subscription_;
};

}  // namespace knotwork
