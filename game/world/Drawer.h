#pragma once
// A drawer that slides along its local z axis: pulled open and pushed shut by the interaction
// action, stopped by anyone in front of it while it opens. What lies in it (an item hidden in
// the unit behind its front) comes out and goes back in with it. In a two-player game it moves
// on the host, which broadcasts its sounds.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class Collider;
class GameObject;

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
  void FindContents();
  void MoveTo(float z);
  void PlaySound(bool open);
  // Both RPCs play one of the two clips; peers still call them by their own names.
  void PlayClip(const AudioClipRef& clip);

  bool _firstTime = true;
  bool _contentsFound = false;
  std::vector<Handle<GameObject>> _contents;  // tagged things lying in it, found at the first pull
  float _currentZPos = 0;
  bool _isBlocking = false;
  State _currentState = State::CLOSED;
};

}  // namespace lurk
