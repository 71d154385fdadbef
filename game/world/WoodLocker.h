#pragma once
// The cabinet whose two doors are chained shut with a padlock: the hammer breaks it, the chain
// and padlock fall with physics, the monster hears it and, after a delay, the two doors can be
// used. In a two-player game the break is broadcast from the host.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class BoxCollider;
class MovableDoor;
class Rigidbody;

class WoodLocker : public NetworkBehaviour {
 public:
  // Editor-set.
  Handle<AudioSource> breakAudioSource, chainClipsAudioSource;
  Handle<BoxCollider> coll;
  float allowOpenDoorDelay = 1, clipAudioPlayDelay = 0.3f;
  MinMaxRange padlockPushForceRange{1, 2}, padlockStartTorqueRange{1, 3};
  Handle<MovableDoor> doorA, doorB;
  Handle<Rigidbody> chainRoot, padlockBody, padlockUp;
  std::vector<Handle<Rigidbody>> chainBodies;

  WoodLocker();

  bool Broken() const { return _broken; }
  void Broke();
  void BrokeRPC();
  void AllowOpenDoors();

 private:
  void Throw(Rigidbody& body, float force);

  bool _broken = false;
};

}  // namespace lurk
