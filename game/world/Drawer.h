#pragma once
// A drawer that slides along its local z axis: pulled open and pushed shut by the interaction
// action, stopped by anyone in front of it while it opens. In a two-player game it moves on
// the host, which broadcasts its sounds.
#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class Collider;

class Drawer : public NetworkBehaviour {
 public:
  enum class State { OPEN = 0, OPENING = 1, CLOSED = 2, CLOSING = 3 };
  static constexpr float POSITION_REACHED = 0.001f;

  // Editor-set.
  AudioClipRef closeClip, openClip;
  Handle<AudioSource> audioSource;
  Handle<Collider> trigger;
  float maxSpeed = 1;
  float smoothTime = 0.15f;
  float startPoint = 0;
  MinMaxRange openRange{0.3f, 0.35f};

  Drawer();

  State CurrentState() const { return _currentState; }
  bool IsBlocking() const { return _isBlocking; }
  void OpenOrClose();
  void SetEntityBlocking();
  void RemoveEntityBlocking() { _isBlocking = false; }

  void PlayOpenAudioRPC();
  void PlayCloseAudioRPC();

  void Start() override;

 private:
  Routine Slide(float target, State during, State after);
  void PlaySound(bool open);
  // Both RPCs play one of the two clips; peers still call them by their own names.
  void PlayClip(const AudioClipRef& clip);

  bool _firstTime = true;
  float _currentZPos = 0;
  bool _isBlocking = false;
  State _currentState = State::CLOSED;
};

}  // namespace lurk
