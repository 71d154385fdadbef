/*
 * Breaks the padlock once and lets physics take over. Broke only chooses between a direct call and
 * a broadcast; BrokeRPC does the work wherever it runs, and _broken makes a repeat do nothing. The
 * doors and the monster's hearing are left to the first player's side, which frees the doors after
 * a delay through AllowOpenDoors.
 */
#include "game/world/WoodLocker.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GenericManager.h"
#include "game/monster/EnemySense.h"
#include "game/net/GameNetworking.h"
#include "game/world/MovableDoor.h"

namespace lurk {

WoodLocker::WoodLocker() : NetworkBehaviour("WoodLocker") {
  DeclareClientRpc("BrokeRPC", NetChannel::Reliable, &WoodLocker::BrokeRPC);
}

void WoodLocker::Broke() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    BrokeRPC();
  else
    SendClientRpc("BrokeRPC");
}

void WoodLocker::BrokeRPC() {
  if (_broken) return;
  for (const Handle<Rigidbody>& link : chainBodies)
    if (Rigidbody* body = link.Get()) body->SetKinematic(false);
  if (BoxCollider* holder = coll.Get()) holder->SetEnabled(false);
  if (AudioSource* source = breakAudioSource.Get()) source->Play();
  if (AudioSource* source = chainClipsAudioSource.Get()) source->PlayDelayed(clipAudioPlayDelay);
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_2) {
    Invoke("AllowOpenDoors", allowOpenDoorDelay);
    if (GenericManager* hub = GenericManager::Instance.Get())
      if (EnemySense* senses = hub->realEnemySense.Get()) senses->WarnHearing();
  }
  // Both padlock parts share this one strength, but Throw draws a direction for each, so they fly
  // apart.
  const float force = padlockPushForceRange.GetRandomValueWithRandomSign();
  for (const Handle<Rigidbody>& part : {padlockBody, padlockUp})
    if (Rigidbody* body = part.Get()) Throw(*body, force);
  _broken = true;
}

void WoodLocker::Throw(Rigidbody& body, float force) {
  // This has to come first, since a kinematic body does not respond to forces. VelocityChange
  // leaves mass out, and the random vector is at most 1 long, so a force of 2 adds a speed of no
  // more than 2.
  body.SetKinematic(false);
  body.AddForce(force * Random::InsideUnitSphere(), ForceMode::VelocityChange);
  const glm::vec3 spin(padlockStartTorqueRange.GetRandomValueWithRandomSign(),
                       padlockStartTorqueRange.GetRandomValueWithRandomSign(),
                       padlockStartTorqueRange.GetRandomValueWithRandomSign());
  body.AddTorque(spin, ForceMode::VelocityChange);
}

void WoodLocker::AllowOpenDoors() {
  for (const Handle<MovableDoor>& door : {doorA, doorB})
    if (MovableDoor* d = door.Get()) d->SetInteractable();
}

}  // namespace lurk
