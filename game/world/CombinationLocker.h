#pragma once
// The padlock's body on the barn door: a click for every wheel step, and when the puzzle opens
// it, the shackle springs up, the lock's own sound plays, and at the end of the opening the door
// slides open and the padlock drops off with physics.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class GameObject;
class Rigidbody;
class SlideDoor;

class CombinationLocker : public Behaviour {
 public:
  // Editor-set.
  AudioClipRef finishClip;
  std::vector<AudioClipRef> scrollClips;
  Handle<AudioSource> audioSource;
  float delayForFallSound = 0.3f;
  float forceRandomness = 0.3f, torqueRandomness = 1;
  Handle<Rigidbody> body, lockerBody;
  Handle<lurk::SlideDoor> slideDoor;
  glm::vec3 pullForce{0, 0.5f, -1}, torqueForce{2, 0, 1};
  // The opening: the shackle rises by `shackleLift` over `openingTime` seconds.
  Handle<GameObject> shackle;
  float shackleLift = 0.03f, openingTime = 0.6f;

  bool Opening() const { return _opening; }
  bool Finished() const { return _finished; }

  void ScrollClip();
  void FinishClip();
  // Plays the opening; at its end AnimationFinished runs.
  void PlayOpening();
  void AnimationFinished();

 private:
  Routine OpeningRoutine();
  bool _opening = false;
  bool _finished = false;
};

}  // namespace lurk
