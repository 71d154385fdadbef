/*
 * Runs the bite from button to kill. A press goes through the avatar animator's
 * SendAttackAnimation, or straight to Attack when there is none; Attack plays the sound and starts
 * Lunge, which tests SurvivorInBite once at full reach and reports a hit through HappyKill. The
 * _animating flag spans the whole lunge and turns away further attacks.
 */
#include "game/net/Local_SecondPlayerMouthAnimation.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/net/Remote_NetworkedTransform.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/net/Remote_OtherPlayerController.h"
#include "game/net/Remote_OtherPlayerDataReceiver.h"

namespace lurk {

void Local_SecondPlayerMouthAnimation::Update() {
  if (!Input::GetButtonDown("Interact")) return;
  if (Remote_OtherPlayerAnimatorBase* animator = otherPlayerAnimator.Get()) animator->SendAttackAnimation();
  else Attack();
}

void Local_SecondPlayerMouthAnimation::Attack() {
  if (_animating) return;
  _animating = true;
  ++_bites;
  PlayAttackSound();
  StartRoutine(Lunge());
}

void Local_SecondPlayerMouthAnimation::PlayAttackSound() {
  const int index = Random::Range(0, attackClipCount);
  if (AudioSource* source = mouthAudioSource.Get()) source->Play();
  if (Remote_OtherPlayerDataReceiver* data = dataReceiver.Get()) data->mouthClipIndexPlayer2.Set(index);
}

bool Local_SecondPlayerMouthAnimation::SurvivorInBite() const {
  const GameObject* cam = camTransform.Get();
  const Remote_OtherPlayerController* controller = otherPlayerController.Get();
  const Remote_NetworkedTransform* survivor = controller ? controller->OtherPlayer.Get() : nullptr;
  // Until the proxy has received data its place says nothing about the survivor, so no bite can
  // land.
  if (!cam || !survivor || !survivor->ReceivedAny()) return false;
  const glm::vec3 from = cam->transform().position();
  glm::vec3 to = survivor->transform().position() - from;
  to.y = 0;
  const float distance = std::sqrt(to.x * to.x + to.z * to.z);
  if (distance > BITE_RANGE) return false;
  // This close the direction is unreliable, so it counts as a hit wherever the camera looks.
  if (distance < 0.3f) return true;
  glm::vec3 forward = cam->transform().forward();
  forward.y = 0;
  const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  // A camera looking straight up or down has no horizontal direction; accepting here also avoids
  // dividing by nearly zero.
  if (length < 1e-4f) return true;
  // The dot product over both lengths is the cosine. A survivor 1 ahead and 1 aside gives 0.71 and
  // is caught; 0.5 ahead and 1 aside gives 0.45 and is missed.
  return (to.x * forward.x + to.z * forward.z) / (distance * length) >= BITE_COS_ANGLE;
}

Routine Local_SecondPlayerMouthAnimation::Lunge() {
  // Attack's guard keeps this the true rest place: a lunge begun during another would take a
  // shifted position as rest, and the mouth would drift.
  const glm::vec3 rest = transform().localPosition;
  for (float t = 0; t < LUNGE_TIME; t += Time::deltaTime()) {
    transform().localPosition = rest + glm::vec3(0, 0, 0.6f * t / LUNGE_TIME);
    co_await NextFrame();
  }
  if (SurvivorInBite())
    if (Remote_OtherPlayerAnimatorBase* animator = otherPlayerAnimator.Get()) animator->HappyKill();
  for (float t = 0; t < LUNGE_TIME; t += Time::deltaTime()) {
    transform().localPosition = rest + glm::vec3(0, 0, 0.6f * (1 - t / LUNGE_TIME));
    co_await NextFrame();
  }
  // The loop stops once t passes LUNGE_TIME, usually without landing exactly on rest, so the
  // position is set outright before the next bite is allowed.
  transform().localPosition = rest;
  _animating = false;
}

}  // namespace lurk
