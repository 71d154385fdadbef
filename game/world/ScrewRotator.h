#pragma once
// One of the screws holding the farm's trapdoor shut. With the screwdriver the player crouches
// in its volume and holds the spin button (or "Interact"); after `secondsToUnlock` seconds of
// turning in all the screw comes out, lies on the floor at `futurePlace` and the trapdoor has
// one screw fewer. Progress is kept between holds.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class Collider;
class Crouch;
class GameObject;
class ObjectOutline;
class SpinButton;
class Trapdoor;

class ScrewRotator : public Behaviour {
 public:
  // Editor-set.
  Handle<AudioSource> finishAudioSource;
  Handle<AudioSource> rotatingAudioSource;
  Handle<Collider> trigger;  // on this object: the volume where the screw can be worked
  Handle<lurk::Crouch> playerCrouch;
  float finishDelay = 0.5f;
  float rotateSpeed = 360;  // degrees per second
  float secondsToUnlock = 3;
  Handle<ObjectOutline> outline;
  Handle<lurk::SpinButton> spinButton;
  Handle<GameObject> screw;        // the part that turns and comes out
  Handle<GameObject> futurePlace;  // where the screw ends up, lying on the floor
  Handle<lurk::Trapdoor> trapdoor;

  bool Finished() const { return _finished; }
  bool InTrigger() const { return _inTrigger; }
  bool TurnedOut() const { return _turnedOut; }
  float Progress() const { return _timer; }

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  void LeaveTrigger();
  void TurnOut();

  float _timer = 0;
  float _finishTimer = 0;
  bool _inTrigger = false;
  bool _turnedOut = false;
  bool _finished = false;
};

}  // namespace lurk
