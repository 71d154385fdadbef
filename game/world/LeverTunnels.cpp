#include "game/world/LeverTunnels.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "game/monster/THTunnelsManager.h"

namespace lurk {

void LeverTunnels::Toggle() {
  Animation* animation = leverAnimation.Get();
  if (animation && animation->isPlaying()) return;
  if (!tunnelsManager) tunnelsManager = THTunnelsManager::Current();
  THTunnelsManager* tension = tunnelsManager.Get();
  // The pull always changes what the player sees: lights the monster put out come back on
  // even when the lever was last pulled to switch them on.
  _on = tension ? !tension->IsLightEnabled() : !_on;
  if (animation) animation->Play(_on ? ON_CLIP : OFF_CLIP);
  if (AudioSource* clunk = leverAudioSource.Get()) clunk->Play();
  if (tension) StartRoutine(tension->SetLightsEnabledRoutine(_on));
}

}  // namespace lurk
