#pragma once
// Sends this player's look up and down (the camera's local X angle) every SEND_DELAY: the
// host into yawPlayer1, the second player into yawPlayer2.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Behaviour.h"

namespace lurk {

class GameObject;
class Remote_OtherPlayerDataReceiver;

class Remote_SecondPlayerHeadSender : public Behaviour {
 public:
  static constexpr float SEND_DELAY = 0.1f;

  Handle<Remote_OtherPlayerDataReceiver> headReceiver;
  Handle<GameObject> camTransform;

  void OnEnable() override;

 private:
  Routine Send();
};

}  // namespace lurk
