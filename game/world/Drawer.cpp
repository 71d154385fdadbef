#include "game/world/Drawer.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/core/CommonUtils.h"
#include "game/net/GameNetworking.h"
#include "game/world/DoorMotion.h"

namespace lurk {

Drawer::Drawer() : NetworkBehaviour("Drawer") {
  DeclareClientRpc("PlayOpenAudioRPC", NetChannel::Reliable, &Drawer::PlayOpenAudioRPC);
  DeclareClientRpc("PlayCloseAudioRPC", NetChannel::Reliable, &Drawer::PlayCloseAudioRPC);
}

void Drawer::Start() {
  _currentZPos = transform().localPosition.z;
  _currentState = std::fabs(_currentZPos - startPoint) > CommonUtils::PRECISE_DELTA ? State::OPEN : State::CLOSED;
  // Blocking is judged on the host.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2)
    if (Collider* volume = trigger.Get()) volume->SetEnabled(false);
}

void Drawer::OpenOrClose() {
  if (!_isBlocking && (_currentState == State::CLOSED || _firstTime)) {
    _firstTime = false;
    PlaySound(true);
    StartRoutine(Slide(openRange.GetRandomValue(), State::OPENING, State::OPEN));
  } else if (_currentState == State::OPEN) {
    // Closing goes ahead even with someone in front.
    PlaySound(false);
    StartRoutine(Slide(startPoint, State::CLOSING, State::CLOSED));
  }
}

Routine Drawer::Slide(float target, State during, State after) {
  _currentState = during;
  float velocity = 0;
  while (!DoorMotion::PositionStep(_currentZPos, target, velocity, smoothTime, maxSpeed)) {
    transform().localPosition.z = _currentZPos;
    co_await NextFrame();
  }
  _currentState = after;
}

void Drawer::SetEntityBlocking() {
  _isBlocking = true;
  if (_currentState == State::OPENING) {
    // Someone in the way stops the drawer where it is; it counts as open.
    StopAllRoutines();
    _currentState = State::OPEN;
  }
}

void Drawer::PlaySound(bool open) {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF) {
    open ? PlayOpenAudioRPC() : PlayCloseAudioRPC();
  } else {
    SendClientRpc(open ? "PlayOpenAudioRPC" : "PlayCloseAudioRPC");
  }
}

void Drawer::PlayOpenAudioRPC() { PlayClip(openClip); }

void Drawer::PlayCloseAudioRPC() { PlayClip(closeClip); }

void Drawer::PlayClip(const AudioClipRef& clip) {
  AudioSource* source = audioSource.Get();
  if (!source || !clip) return;
  source->clip = clip;
  source->Play();
}

}  // namespace lurk
