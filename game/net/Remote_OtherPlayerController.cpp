/*
 * Keeps this instance's proxy on the local player and decides when the other side's model becomes
 * visible. Start places the proxy once and then chooses a model by network role, while LateUpdate
 * repeats the placing. Models shown through ShowWhenPlaced wait for the other proxy's first
 * transform. The host of a Horrific game instead swaps two models in UpdateAvatarDelegate, reached
 * from a change of the replicated form or from the RPC.
 */
#include "game/net/Remote_OtherPlayerController.h"

#include "engine/core/GameObject.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_NetworkedTransform.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

Remote_OtherPlayerController::Remote_OtherPlayerController() : NetworkBehaviour("Remote_OtherPlayerController") {
  DeclareClientRpc("SetDuzadArizevSpawnedRPC", NetChannel::Reliable, &Remote_OtherPlayerController::SetDuzadArizevSpawnedRPC);
}

void Remote_OtherPlayerController::Start() {
  const NetworkStatus role = GameNetworking::CurrentNetworkStatus();
  // A one-player game has no other side, so the whole object goes off before any proxy or model is
  // touched.
  if (role == NetworkStatus::OFF) {
    gameObject().SetActive(false);
    return;
  }
  FollowMe();
  if (GameNetworking::HorrificOnline()) {
    Remote_OtherPlayerAnimatorBase* animator = otherPlayerAnimator.Get();
    if (role == NetworkStatus::PLAYER_1) {
      // The host shows nothing until the second player's form arrives.
      if (animator) animator->SecondPlayerIsDuzadArizev.OnValueChanged = [this](const bool& old, const bool& now) {
        UpdateAvatarDelegate(old, now);
      };
      return;
    }
    if (animator) animator->SecondPlayerIsDuzadArizev.Set(false);
    StartRoutine(ShowWhenPlaced(firstPlayerAvatar));
    return;
  }
  StartRoutine(ShowWhenPlaced(role == NetworkStatus::PLAYER_2 ? firstPlayerAvatar : secondPlayerAvatar));
}

Routine Remote_OtherPlayerController::ShowWhenPlaced(Handle<GameObject> model) {
  // The condition looks the proxy up anew at each check, so an empty handle only prolongs the
  // wait. Without it the model would appear at a place nobody sent.
  co_await Until([this] {
    const Remote_NetworkedTransform* other = OtherPlayer.Get();
    return other && other->ReceivedAny();
  });
  if (GameObject* m = model.Get()) m->SetActive(true);
}

void Remote_OtherPlayerController::LateUpdate() { FollowMe(); }

void Remote_OtherPlayerController::FollowMe() {
  Remote_NetworkedTransform* mine = MyPlayer.Get();
  const GenericManager* hub = GenericManager::Instance.Get();
  const PlayerMovement* player = hub ? hub->PlayerMovement().Get() : nullptr;
  // With either side missing the proxy keeps its last place.
  if (!mine || !player) return;
  mine->transform().SetPosition(player->transform().position());
  mine->transform().SetRotation(player->transform().rotation());
}

// The old value is ignored: true shows the big model and hides the small one, false does the
// reverse.
void Remote_OtherPlayerController::UpdateAvatarDelegate(bool, bool isDuzadArizev) {
  if (GameObject* big = secondPlayerAvatar.Get()) big->SetActive(isDuzadArizev);
  if (GameObject* small = secondPlayerAvatarSmall.Get()) small->SetActive(!isDuzadArizev);
}

void Remote_OtherPlayerController::SetDuzadArizevSpawned(bool spawned) {
  // On any role but the host the call does nothing.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1) SendClientRpc("SetDuzadArizevSpawnedRPC", spawned);
}

// The RPC carries only the new state, so its opposite fills the unused old-value argument.
void Remote_OtherPlayerController::SetDuzadArizevSpawnedRPC(bool spawned) { UpdateAvatarDelegate(!spawned, spawned); }

}  // namespace lurk
