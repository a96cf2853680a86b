/*
 * Plays the sound source whenever the input controller raises its colouring event; if either is
 * unset, nothing is subscribed.
 */
#include "play/play_audio_on_knot_selected.h"

#include "engine/rendering.h"
#include "play/input_controller2.h"

namespace knotwork {

void PlayAudioOnKnotSelected::OnCreation() {
  if (!ic || !audioSource) return;
  engine::SoundSource* source = audioSource;
  subscription_ = ic->onKnotColorized.Subscribe([source] { source->Play(); });
}

}  // namespace knotwork
