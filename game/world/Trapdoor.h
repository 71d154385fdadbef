#pragma once
// The floor hatch over a ladder, held shut by two screws. Opening it makes the hatch's floor
// passable, blocks the edge, hangs the ladder's blocks and carves the navigation mesh; closing
// does the reverse.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class Collider;
class EntityTrapdoorBlock;
class GameObject;
class LadderClimb;
class NavMeshObstacle;

class Trapdoor : public Behaviour {
 public:
  static constexpr float ANGLE_REACHED = 0.1f;

  // Editor-set.
  AudioClipRef closeClip, closingClip, openClip;
  Handle<AudioSource> audioSource;
  Handle<Collider> bigBlocker, doorTrigger, ladderTrigger;
  float closeVolume = 1, closingVolume = 1, openVolume = 1;
  float maxSpeed = 120, smoothTime = 0.3f;
  Handle<GameObject> ladderBlocks;
  Handle<LadderClimb> ladderClimb;
  MinMaxRange targetOpenPos{100, 110};
  Handle<NavMeshObstacle> obstacle;
  Handle<GameObject> pivot;
  Handle<EntityTrapdoorBlock> trapdoorBlock;  // the monster or a jerrycan on the hatch keeps it shut

  bool IsOpen() const { return _open; }
  bool IsAnimating() const { return _animating; }
  int LockerCount() const { return _lockerCount; }

  void OpenOrClose();
  void DecreaseLockerCount();
  void SetBlockingOpening(bool blocked) { _cannotOpen = blocked; }

 private:
  bool SomethingOnTheHatch() const;
  Routine OpenRoutine();
  Routine CloseRoutine();
  Routine Swing(float target);
  void Play(const AudioClipRef& clip, float volume);
  float PivotZ() const;
  void SetPivotZ(float z);

  bool _animating = false;
  bool _cannotOpen = false;
  bool _open = false;
  int _lockerCount = 2;
};

}  // namespace lurk
