/*
 * Runs a one-time corpse scare driven by the state of the lights. Start finds the light controller
 * and turns the trigger off in networked games, OnTriggerStay starts the coroutine, and
 * ShakeRoutine then polls the lights once a frame until the flicker ends.
 */
#include "game/monster/MoveCoarpseWhenBlink.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/levels/LightController.h"
#include "game/net/GameNetworking.h"

namespace lurk {

namespace {
const std::int32_t SHAKING_HASH = AnimatorHash("Shaking");
}  // namespace

void MoveCoarpseWhenBlink::Start() {
  if (!lightController) lightController = LightController::Instance;
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF)
    if (BoxCollider* volume = trigger.Get()) volume->SetEnabled(false);
}

void MoveCoarpseWhenBlink::OnTriggerStay(Collider*) {
  const LightController* lights = lightController.Get();
  BoxCollider* volume = trigger.Get();
  if (!lights || !lights->Blinking() || !volume || !volume->enabled()) return;
  // Disabling the volume before the routine starts is what keeps a later stay event from starting
  // a second one. Nothing in this class enables it again.
  volume->SetEnabled(false);
  StartRoutine(ShakeRoutine());
}

void MoveCoarpseWhenBlink::SetCandles(bool on) {
  for (const Handle<GameObject>& candle : candles)
    if (GameObject* flame = candle.Get()) flame->SetActive(on);
}

void MoveCoarpseWhenBlink::SetShaking(bool on) {
  if (Animator* anim = manAnimator.Get()) anim->SetBool(SHAKING_HASH, on);
}

Routine MoveCoarpseWhenBlink::ShakeRoutine() {
  _animating = true;
  int dimPhases = 0;
  bool inDimPhase = false;
  for (;;) {
    const LightController* lights = lightController.Get();
    if (!lights || !lights->Blinking()) break;
    if (lights->LightIntensity() != LightLevel::MID) {
      SetCandles(false);
      // Leaving MID re-arms the count, so a dim phase lasting many frames is counted once. Only
      // the candles go out between phases; the shaking goes on.
      inDimPhase = false;
    } else if (!inDimPhase) {
      inDimPhase = true;
      if (++dimPhases > appearBlinkCounter) {
        SetShaking(true);
        SetCandles(true);
      }
    }
    co_await NextFrame();
  }
  _animating = false;
  SetShaking(false);
  SetCandles(false);
}

}  // namespace lurk
