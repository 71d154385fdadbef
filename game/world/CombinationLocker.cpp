/*
 * Runs the padlock's opening as a single sequence. PlayOpening starts a routine that plays the
 * finish sound and raises the shackle frame by frame, then calls AnimationFinished, which works
 * the door and hands the padlock and locker bodies to physics. Two flags hold the progress: one is
 * set while the shackle moves, the other from the end on.
 */
#include "game/world/CombinationLocker.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/world/SlideDoor.h"

namespace lurk {

void CombinationLocker::ScrollClip() {
  AudioSource* source = audioSource.Get();
  if (!source) return;
  if (AudioClipRef clip = CommonUtils::RandomItem(scrollClips)) source->PlayOneShot(clip);
}

void CombinationLocker::FinishClip() {
  if (AudioSource* source = audioSource.Get(); source && finishClip) source->PlayOneShot(finishClip);
}

void CombinationLocker::PlayOpening() {
  // Ignored during and after the opening, so repeated calls do not start a second routine.
  if (_opening || _finished) return;
  _opening = true;
  StartRoutine(OpeningRoutine());
}

Routine CombinationLocker::OpeningRoutine() {
  FinishClip();
  GameObject* bar = shackle.Get();
  const glm::vec3 start = bar ? bar->transform().localPosition : glm::vec3(0);
  // Each height is worked out from the start position, so frame errors do not add up: 0.3 s into
  // 0.6 s gives half the lift. An opening time of zero skips the loop and with it the division.
  for (float t = 0; t < openingTime; t += Time::deltaTime()) {
    if (bar) bar->transform().localPosition = start + glm::vec3(0, shackleLift * t / openingTime, 0);
    co_await NextFrame();
  }
  AnimationFinished();
}

void CombinationLocker::AnimationFinished() {
  _opening = false;
  _finished = true;
  // The host's door is the one that counts; the second player's follows it.
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_2)
    if (SlideDoor* door = slideDoor.Get()) door->OpenOrClose();
  Rigidbody* padlock = body.Get();
  Rigidbody* locker = lockerBody.Get();
  const GenericManager* hub = GenericManager::Instance.Get();
  for (Rigidbody* part : {padlock, locker}) {
    if (!part) continue;
    if (hub && hub->LayerIndexFallObject >= 0) part->gameObject().layer = hub->LayerIndexFallObject;
    part->transform().SetParent(nullptr, true);
    part->SetKinematic(false);
  }
  if (!padlock) return;
  const Transform& t = padlock->transform();
  // Push and spin are given in the padlock's own axes, then turned to world space to suit however
  // it hangs.
  padlock->AddForce(t.TransformDirection(pullForce + Random::InsideUnitSphere() * forceRandomness), ForceMode::VelocityChange);
  padlock->AddTorque(t.TransformDirection(torqueForce + Random::InsideUnitSphere() * torqueRandomness), ForceMode::VelocityChange);
}

}  // namespace lurk
