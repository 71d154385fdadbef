#pragma once
// A door that slides along its local x axis (closed at x = 0), locked until a scene event
// unlocks it, and stopped by anyone standing in its way while it closes. In a two-player game
// it moves on the host, which broadcasts its sound.
#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class Collider;

class SlideDoor : public NetworkBehaviour {
 public:
  enum class State { OPEN = 0, CLOSED = 1, OPENING = 2, CLOSING = 3 };
  static constexpr float POSITION_REACHED = 0.001f;

  // Editor-set.
  Handle<AudioSource> audioSource;
  Handle<Collider> trigger;
  float maxSpeed = 2;
  float smoothTime = 0.3f;
  MinMaxRange targetOpenPos{0.85f, 0.9f};
  bool _locked = true;

  SlideDoor();

  bool Locked() const { return _locked; }
  State CurrentState() const { return _currentState; }
  bool IsBlocking() const { return _isBlocking; }

  void OpenOrClose();
  void Unlock() { _locked = false; }
  void StopMovingStatus();
  void SetEntityBlocking();
  void RemoveEntityBlocking() { _isBlocking = false; }

  void PlayAudioSyncRPC();
  void StopAudioSyncRPC();

  void Start() override;

 private:
  Routine Slide(float target, State during, State after);
  void SoundOn();
  void SoundOff();

  RoutineHandle _currentRoutine;
  bool _isBlocking = false;
  State _currentState = State::CLOSED;
};

}  // namespace lurk
