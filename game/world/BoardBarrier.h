#pragma once
// One board nailed across a doorway in the hospital. The crowbar pries it off: the nailed
// board goes and a loose one falls away with a crack; when the door's last board is off the
// door can be used. The crowbar is spent with the level's very last board.
#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class MovableDoor;
class Rigidbody;

class BoardBarrier : public NetworkBehaviour {
 public:
  // Editor-set.
  Handle<lurk::AudioSource> audioSource;  // the crack, where the loose board is
  float unitSphereMult = 0.5f;
  Handle<BoardBarrier> plankA, plankB;  // the door's other two boards
  MinMaxRange pitchRange{0.9f, 1.1f};
  MinMaxRange pushForceRange{1, 2};
  MinMaxRange startTorqueRange{1, 4};
  Handle<MovableDoor> unlockingDoor;
  Handle<Rigidbody> body;  // the loose board that falls
  glm::vec3 pushForceMult{0, 0.5f, -1};  // in the board's own axes

  BoardBarrier();

  bool Gone() const { return _gone; }
  // The crowbar's blow.
  void Broke();
  void BrokeRPC();

 private:
  bool DoorCleared() const;
  bool LastBoardOfTheLevel() const;
  void Throw();

  bool _gone = false;
};

}  // namespace lurk
