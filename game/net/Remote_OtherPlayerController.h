#pragma once
// The two proxies and the other player's model: each frame this instance's proxy takes the
// local player's place, and the other player's model is shown once the other proxy has
// received its first place: on the second player's instance the survivor; on the host the
// monster, or, in Horrific games, the small creature or the monster by the second player's
// form.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class GameObject;
class Remote_NetworkedTransform;
class Remote_OtherPlayerAnimatorBase;

class Remote_OtherPlayerController : public NetworkBehaviour {
 public:
  Handle<Remote_NetworkedTransform> MyPlayer, OtherPlayer;
  Handle<Remote_OtherPlayerAnimatorBase> otherPlayerAnimator;
  Handle<GameObject> firstPlayerAvatar, secondPlayerAvatar, secondPlayerAvatarSmall;

  Remote_OtherPlayerController();

  void FollowMe();
  void UpdateAvatarDelegate(bool old, bool isDuzadArizev);
  void SetDuzadArizevSpawned(bool spawned);
  void SetDuzadArizevSpawnedRPC(bool spawned);

  void Start() override;
  void LateUpdate() override;

 private:
  Routine ShowWhenPlaced(Handle<GameObject> model);
};

}  // namespace lurk
