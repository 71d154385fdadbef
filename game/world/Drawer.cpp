#include "game/world/Drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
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

namespace {
constexpr float DRAWER_DEPTH = 0.7f;     // metres behind the front that belong to it
constexpr float DRAWER_RESTING = 0.03f;  // a thing on its floor may sit this much below the front's edge
}  // namespace

// What lies behind the front, within its width and height: the tagged objects the level put in
// the unit. Looked for at the first pull, when the items the run chose are all in place.
void Drawer::FindContents() {
  _contentsFound = true;
  const Transform* unit = transform().parent();
  if (!unit) return;
  const glm::vec3 front = transform().localPosition, size = transform().localScale;
  for (Collider* shape : gameObject().scene().FindObjectsOfType<Collider>()) {
    GameObject* thing = &shape->gameObject();
    if (shape->isTrigger() || thing->CompareTag("Untagged") || thing->transform().IsChildOf(*unit)) continue;
    while (thing->transform().parent() && thing->transform().parent()->gameObject().CompareTag(thing->tag))
      thing = &thing->transform().parent()->gameObject();
    const glm::vec3 at = unit->InverseTransformPoint(thing->transform().position());
    if (std::fabs(at.x - front.x) > size.x / 2 || at.y < front.y - size.y / 2 - DRAWER_RESTING || at.y >= front.y + size.y / 2 ||
        at.z < front.z || at.z > front.z + DRAWER_DEPTH)
      continue;
    const bool known = std::any_of(_contents.begin(), _contents.end(), [&](const Handle<GameObject>& h) { return h.Get() == thing; });
    if (!known) _contents.emplace_back(thing);
  }
}

// Slides the front, and what lies in it along with it.
void Drawer::MoveTo(float z) {
  const Transform* unit = transform().parent();
  const glm::vec3 step = unit ? unit->TransformDirection(glm::vec3(0, 0, z - transform().localPosition.z)) : glm::vec3(0);
  transform().localPosition.z = z;
  for (const Handle<GameObject>& h : _contents)
    if (GameObject* thing = h.Get()) thing->transform().SetPosition(thing->transform().position() + step);
}

void Drawer::OpenOrClose() {
  if (!_contentsFound) FindContents();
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
    MoveTo(_currentZPos);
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
