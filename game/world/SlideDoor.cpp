/*
 * Moves the door with one coroutine at a time, whose handle is kept so that it can be cut short. A
 * request during a slide stops it and starts one the other way, from wherever the door stands.
 * _isBlocking is set and cleared from outside: it refuses a new closing and interrupts one under
 * way. Sounds go through SoundOn and SoundOff, which play locally with the network off and
 * broadcast otherwise.
 */
#include "game/world/SlideDoor.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/net/GameNetworking.h"
#include "game/world/DoorMotion.h"

namespace lurk {

SlideDoor::SlideDoor() : NetworkBehaviour("SlideDoor") {
  DeclareClientRpc("PlayAudioSyncRPC", NetChannel::Reliable, &SlideDoor::PlayAudioSyncRPC);
  DeclareClientRpc("StopAudioSyncRPC", NetChannel::Reliable, &SlideDoor::StopAudioSyncRPC);
  DeclareServerRpc("OpenOrClose", NetChannel::ReliableSequenced, &SlideDoor::OpenOrClose);
}

void SlideDoor::Start() {
  // Blocking is judged on the host.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2)
    if (Collider* volume = trigger.Get()) volume->SetEnabled(false);
}

// Leaves _currentState as it was, because OpenOrClose reads it next to tell which way the door was
// going.
void SlideDoor::StopMovingStatus() {
  if (_currentState != State::OPENING && _currentState != State::CLOSING) return;
  StopRoutine(_currentRoutine);
}

void SlideDoor::OpenOrClose() {
  StopMovingStatus();
  // A closing door counts with the closed ones and opens again; an opening door caught at x = 0.4
  // goes back to 0 if nothing blocks it.
  if (_currentState == State::CLOSED || _currentState == State::CLOSING) {
    _currentRoutine = StartRoutine(Slide(targetOpenPos.GetRandomValue(), State::OPENING, State::OPEN));
  } else if (!_isBlocking) {
    _currentRoutine = StartRoutine(Slide(0, State::CLOSING, State::CLOSED));
  }
}

Routine SlideDoor::Slide(float target, State during, State after) {
  SoundOn();
  _currentState = during;
  float x = transform().localPosition.x, velocity = 0;
  while (!DoorMotion::PositionStep(x, target, velocity, smoothTime, maxSpeed)) {
    transform().localPosition.x = x;
    co_await NextFrame();
  }
  _currentState = after;
}

void SlideDoor::SetEntityBlocking() {
  _isBlocking = true;
  if (_currentState != State::CLOSING) return;
  // Someone in the way: the door stops where it is and counts as open.
  SoundOff();
  // Stopping the coroutine also keeps it from marking the door CLOSED later.
  StopRoutine(_currentRoutine);
  _currentState = State::OPEN;
}

void SlideDoor::SoundOn() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    PlayAudioSyncRPC();
  else
    SendClientRpc("PlayAudioSyncRPC");
}

void SlideDoor::SoundOff() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    StopAudioSyncRPC();
  else
    SendClientRpc("StopAudioSyncRPC");
}

void SlideDoor::PlayAudioSyncRPC() {
  if (AudioSource* source = audioSource.Get()) source->Play();
}

void SlideDoor::StopAudioSyncRPC() {
  if (AudioSource* source = audioSource.Get()) source->Stop();
}

}  // namespace lurk
