#pragma once
// Assigns the two proxies to this instance's role: the host's player is the first proxy, the
// second player's the second one; the second player asks the host for its proxy until it owns
// it. The host hands it only to its registered second player.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class Remote_NetworkedTransform;
class Remote_OtherPlayerController;

class Local_OtherPlayerMarker : public NetworkBehaviour {
 public:
  static constexpr float OWNERSHIP_REQUEST_DELAY = 0.5f;

  Handle<Remote_NetworkedTransform> firstAvatarTransform, secondAvatarTransform;
  Handle<Remote_OtherPlayerController> otherPlayerController;

  Local_OtherPlayerMarker();

  // Server RPC body, on the host.
  void RequestAvatarOwnershipRPC();

  void Start() override;

 private:
  Routine OwnershipRequest();
};

}  // namespace lurk
