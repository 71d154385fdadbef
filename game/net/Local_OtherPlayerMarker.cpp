/*
 * Points the controller at the right proxies for this instance's role. On the second player's side
 * a routine then keeps asking the host for ownership of the second proxy, and the host's RPC body
 * checks the sender before handing it over.
 */
#include "game/net/Local_OtherPlayerMarker.h"

#include "engine/core/GameObject.h"
#include "engine/net/NetworkObject.h"
#include "game/net/GameNetworking.h"
#include "game/net/NetRefusals.h"
#include "game/net/Remote_NetworkedTransform.h"
#include "game/net/Remote_OtherPlayerController.h"

namespace lurk {

Local_OtherPlayerMarker::Local_OtherPlayerMarker() : NetworkBehaviour("Local_OtherPlayerMarker") {
  DeclareServerRpc("RequestAvatarOwnershipRPC", NetChannel::Reliable, &Local_OtherPlayerMarker::RequestAvatarOwnershipRPC);
}

void Local_OtherPlayerMarker::Start() {
  Remote_OtherPlayerController* controller = otherPlayerController.Get();
  switch (GameNetworking::CurrentNetworkStatus()) {
    case NetworkStatus::OFF: gameObject().SetActive(false); return;
    case NetworkStatus::PLAYER_1:
      if (controller) {
        controller->MyPlayer = firstAvatarTransform;
        controller->OtherPlayer = secondAvatarTransform;
      }
      return;
    case NetworkStatus::PLAYER_2:
      if (controller) {
        controller->MyPlayer = secondAvatarTransform;
        controller->OtherPlayer = firstAvatarTransform;
      }
      StartRoutine(OwnershipRequest());
      return;
  }
}

Routine Local_OtherPlayerMarker::OwnershipRequest() {
  // Asking repeats because the host refuses a request that arrives before it has registered the
  // second player; a later one then succeeds. Ownership is checked before sending, so a proxy
  // already owned costs no request.
  for (;;) {
    Remote_NetworkedTransform* second = secondAvatarTransform.Get();
    if (!second) co_return;
    if (second->IsSpawned() && second->IsOwner()) {
      second->SetEnabled(true);
      co_return;
    }
    SendServerRpc("RequestAvatarOwnershipRPC");
    co_await Seconds(OWNERSHIP_REQUEST_DELAY);
  }
}

// A SecondPlayerId of 0 means that nobody is registered, so it is refused even if the sender's id
// were also 0.
void Local_OtherPlayerMarker::RequestAvatarOwnershipRPC() {
  const GameNetworking* link = GameNetworking::Instance.Get();
  Remote_NetworkedTransform* second = secondAvatarTransform.Get();
  if (!link || !second) return;
  // Only the registered second player may take the second proxy.
  if (link->SecondPlayerId == 0 || RpcSender() != link->SecondPlayerId) {
    NetRefusals::Count("proxy ownership asked by a client that is not the second player");
    return;
  }
  // A request may be repeated before the asker sees the change, so ownership moves only when it
  // differs.
  if (NetworkObject* object = second->networkObject(); object && object->OwnerClientId() != link->SecondPlayerId)
    object->ChangeOwnership(link->SecondPlayerId);
  second->SetEnabled(true);
}

}  // namespace lurk
