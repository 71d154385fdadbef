#pragma once
// A hinged lid or small door without contacts, lock or network side: the safes' lids. It
// swings between shut and a random open angle, ignoring requests while it moves.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"
#include "game/world/MovableDoor.h"

namespace lurk {

class AudioSource;
class GameObject;

class SimpleDoor : public Behaviour {
 public:
  enum class State { OPENING = 0, CLOSING = 1, OPEN = 2, CLOSED = 3 };
  static constexpr float SPRING_SMOOTHNESS = 0.15f;
  static constexpr float MAX_SPEED_AUTO = 180;

  // Editor-set.
  MinMaxRange _openStopPointRange{78, 82};
  MinMaxRange _pitchRange{0.95f, 1.05f};
  AudioClipRef closedClip, openClip;
  Handle<AudioSource> audioSource;
  MovableDoor::Axis axis = MovableDoor::Axis::Y;
  Handle<GameObject> pivot;

  State CurrentState() const { return _currentState; }
  float CurrentAngle() const { return _currentY; }
  void OpenOrClose();

  void Start() override;

 private:
  Routine Swing(float target, State during, State after);
  void PlaySound(const AudioClipRef& clip);

  float _currentY = 0;
  State _currentState = State::CLOSED;
};

}  // namespace lurk
