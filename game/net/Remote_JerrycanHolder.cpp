/*
 * Sends the can's visibility from the host to the registered second player, whose RPC body
 * switches the model on or off.
 */
#include "game/net/Remote_JerrycanHolder.h"

#include "engine/core/GameObject.h"
#include "game/net/GameNetworking.h"

namespace lurk {

Remote_JerrycanHolder::Remote_JerrycanHolder() : NetworkBehaviour("Remote_JerrycanHolder") {
  DeclareClientRpc("SetJerrycanEnabledRPC", NetChannel::Reliable, &Remote_JerrycanHolder::SetJerrycanEnabledRPC);
}

void Remote_JerrycanHolder::SetJerrycanEnabled(bool active) {
  // An id of 0 means that no second player is registered; the call then does nothing and is not
  // repeated later.
  if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->IsHost() && link->SecondPlayerId != 0)
    SendClientRpcTo(link->SecondPlayerId, "SetJerrycanEnabledRPC", active);
}

void Remote_JerrycanHolder::SetJerrycanEnabledRPC(bool active) {
  if (GameObject* model = jerrycanRenderer.Get()) model->SetActive(active);
}

}  // namespace lurk
