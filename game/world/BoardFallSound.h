#pragma once
// The knocks of a falling board: silent at its first contacts, then each hit sounds a little
// quieter, warns the monster's hearing, and the sound goes quiet for good once the board lies
// still.
#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class Rigidbody;

class BoardFallSound : public NetworkBehaviour {
 public:
  // Editor-set.
  Handle<lurk::AudioSource> audioSource;
  MinMaxRange pitchRange{0.85f, 1.15f};
  MinMaxRange volumeReduceRange{0.1f, 0.25f};
  Handle<Rigidbody> body;
  float minimumVolume = 0.15f;
  float waitDelay = 0.1f;

  BoardFallSound();

  bool Active() const { return _active; }
  void AllowSound() { _canPlaySound = true; }
  void DisableScriptRPC();

  void OnCollisionEnter(const Collision& collision) override;

 private:
  Routine DisableWhenAsleep();

  bool _active = true;
  bool _canPlaySound = false;
  bool _runningRoutine = false;
};

}  // namespace lurk
