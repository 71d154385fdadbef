/*
 * Reports the win at once, then schedules PlayRunawayAudio by its name, so renaming the method
 * means changing that string too.
 */
#include "game/world/EndDoor.h"

#include "engine/audio/AudioSource.h"
#include "game/core/GenericManager.h"

namespace lurk {

void EndDoor::PlayerWin() {
  if (GenericManager* hub = GenericManager::Instance.Get()) hub->PlayerWin();
  Invoke("PlayRunawayAudio", PLAY_RUN_AUDIO_DELAY);
}

void EndDoor::PlayRunawayAudio() {
  if (AudioSource* source = runawayAudio.Get()) source->Play();
}

}  // namespace lurk
