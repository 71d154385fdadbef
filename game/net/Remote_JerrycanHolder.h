#pragma once
// The jerrycan in the survivor avatar's hand on the second player's screen: the host tells
// the second player when the survivor lifts a can and when the hand is empty again.
#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class GameObject;

class Remote_JerrycanHolder : public NetworkBehaviour {
 public:
  Handle<GameObject> jerrycanRenderer;  // editor-set: the can model in the avatar's hand

  Remote_JerrycanHolder();

  // Host of a two-player game.
  void SetJerrycanEnabled(bool active);
  // The RPC body, on the second player.
  void SetJerrycanEnabledRPC(bool active);
};

}  // namespace lurk
