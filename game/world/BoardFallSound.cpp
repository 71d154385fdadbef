/*
 * Turns a board's collisions into knocks and ends them once the body sleeps. Except on PLAYER_2, a
 * hit also warns the monster and starts the single routine that waits for rest, then switches the
 * component off, over the network when online.
 */
#include "game/world/BoardFallSound.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GenericManager.h"
#include "game/monster/EnemySense.h"
#include "game/net/GameNetworking.h"

namespace lurk {

BoardFallSound::BoardFallSound() : NetworkBehaviour("BoardFallSound") {
  DeclareClientRpc("DisableScriptRPC", NetChannel::Reliable, &BoardFallSound::DisableScriptRPC);
}

void BoardFallSound::DisableScriptRPC() {
  _active = false;
  SetEnabled(false);
}

void BoardFallSound::OnCollisionEnter(const Collision&) {
  if (!_active) return;
  if (!_canPlaySound) {
    // The first contact only starts the timer; later ones within waitDelay must not start another.
    if (!IsInvoking("AllowSound")) Invoke("AllowSound", waitDelay);
    return;
  }
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_2) {
    if (!_runningRoutine) {
      _runningRoutine = true;
      StartRoutine(DisableWhenAsleep());
    }
    const GenericManager* manager = GenericManager::Instance.Get();
    if (EnemySense* hearing = manager ? manager->realEnemySense.Get() : nullptr) hearing->WarnHearing();
  }
  AudioSource* source = audioSource.Get();
  if (!source) return;
  source->pitch = pitchRange.GetRandomValue();
  // The loss adds up from hit to hit: 0.8 less 0.2 gives 0.6, and never below minimumVolume.
  source->volume = std::max(source->volume - volumeReduceRange.GetRandomValue(), minimumVolume);
  source->Play();
}

Routine BoardFallSound::DisableWhenAsleep() {
  co_await Until([this] {
    const Rigidbody* board = body.Get();
    // Without a body the wait ends at once.
    return !board || board->IsSleeping();
  });
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    DisableScriptRPC();
  else
    SendClientRpc("DisableScriptRPC");
}

}  // namespace lurk
