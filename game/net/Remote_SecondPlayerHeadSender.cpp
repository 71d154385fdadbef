/*
 * Samples the camera's pitch in an endless routine and writes it to the yaw variable of this
 * instance's role.
 */
#include "game/net/Remote_SecondPlayerHeadSender.h"

#include "engine/core/GameObject.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_OtherPlayerDataReceiver.h"

namespace lurk {

void Remote_SecondPlayerHeadSender::OnEnable() {
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF) StartRoutine(Send());
}

Routine Remote_SecondPlayerHeadSender::Send() {
  for (;;) {
    // Both handles are looked up on each pass, so a missing one skips that sample and the routine
    // carries on.
    Remote_OtherPlayerDataReceiver* receiver = headReceiver.Get();
    const GameObject* cam = camTransform.Get();
    if (receiver && cam) {
      const float angle = cam->transform().localEulerAngles().x;
      if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1) receiver->yawPlayer1.Set(angle);
      else receiver->yawPlayer2.Set(angle);
    }
    co_await Seconds(SEND_DELAY);
  }
}

}  // namespace lurk
