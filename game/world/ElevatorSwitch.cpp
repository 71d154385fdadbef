/*
 * Runs each ride as one coroutine. Toggle turns the call away while the light is off or a ride is
 * under way; otherwise it starts Ride, which awaits MoveDoors for each door movement and shifts
 * cabin and player between closing and opening. The door positions read in Start are the base of
 * the later door targets, so the doors must stand closed at that moment. _isUp picks the landing
 * doors and the direction of travel.
 */
#include "game/world/ElevatorSwitch.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GenericManager.h"
#include "game/monster/THTunnelsManager.h"

namespace lurk {

namespace {
// Writes world x and keeps y and z, so a cabin door stays at the height the lift has carried it
// to.
void SetElevatorX(GameObject* half, float x) {
  if (!half) return;
  glm::vec3 at = half->transform().position();
  at.x = x;
  half->transform().SetPosition(at);
}

void PlayElevatorSound(const Handle<AudioSource>& source) {
  if (AudioSource* s = source.Get()) s->Play();
}
}  // namespace

void ElevatorSwitch::Start() {
  if (const GameObject* a = doorA.Get()) _defaultPosA = a->transform().position().x;
  if (const GameObject* b = doorB.Get()) _defaultPosB = b->transform().position().x;
}

void ElevatorSwitch::Toggle() {
  // The manager is looked up on a press when none is set; if there is still none, the ride needs
  // no light.
  if (!tunnelsManager) tunnelsManager = THTunnelsManager::Current();
  const THTunnelsManager* tension = tunnelsManager.Get();
  if (tension && !tension->IsLightEnabled()) {
    if (GenericManager* manager = GenericManager::Instance.Get()) manager->ShowHint("need_light");
    return;
  }
  if (_animating) return;
  StartRoutine(Ride());
}

void ElevatorSwitch::SetButtons(const Color& glow) {
  for (const Handle<MeshRenderer>* button : {&meshRenderer, &meshRenderer2})
    if (MeshRenderer* r = button->Get(); r && r->material()) r->material()->emissionColor = glow;
}

Routine ElevatorSwitch::MoveDoors(GameObject* secondA, GameObject* secondB, float fromA, float toA, float fromB,
                                  float toB) {
  float i = 0;
  bool first = true;
  for (;;) {
    // The first pass skips the time step, so the doors are placed exactly at their start values
    // before they move.
    if (!first) i = std::min(i + Time::deltaTime() * speed, 1.0f);
    first = false;
    // Eases in and out with zero speed at both ends: i = 0.25 gives about 0.10, 0.5 gives 0.5, and
    // the clamped 1 gives exactly 1, which ends the loop below.
    const float s = i * i * i * (i * (6 * i - 15) + 10);
    const float a = fromA + s * (toA - fromA), b = fromB + s * (toB - fromB);
    SetElevatorX(doorA.Get(), a);
    SetElevatorX(secondA, a);
    SetElevatorX(doorB.Get(), b);
    SetElevatorX(secondB, b);
    if (s >= 1) co_return;
    co_await NextFrame();
  }
}

bool ElevatorSwitch::PlayerInside(glm::vec3& playerPosition) const {
  const GenericManager* manager = GenericManager::Instance.Get();
  const CharacterController* body = manager ? manager->characterController.Get() : nullptr;
  const BoxCollider* cabin = elevatorTrigger.Get();
  if (!body || !cabin) return false;
  // Filled in even when the answer is false; Ride uses it only on true.
  playerPosition = body->transform().position();
  return cabin->Contains(playerPosition);
}

Routine ElevatorSwitch::Ride() {
  _animating = true;
  SetButtons(brightColor);
  // The halves part in opposite directions: closed at 1 and 2 with an offset of 0.6, they open to
  // 0.4 and 2.6.
  const float openA = _defaultPosA - doorOpenOffset, openB = _defaultPosB + doorOpenOffset;
  GameObject* hereA = (_isUp ? doorA3 : doorA2).Get();
  GameObject* hereB = (_isUp ? doorB3 : doorB2).Get();
  GameObject* farA = (_isUp ? doorA2 : doorA3).Get();
  GameObject* farB = (_isUp ? doorB2 : doorB3).Get();
  const GameObject* a = doorA.Get();
  // A ride ends with the doors open, so the next one normally finds them within 0.1 of openA and
  // goes straight to the boarding wait.
  if (!a || std::fabs(a->transform().position().x - openA) > 0.1f) {
    PlayElevatorSound(openAudio);
    co_await MoveDoors(hereA, hereB, _defaultPosA, openA, _defaultPosB, openB);
  }
  co_await Seconds(enterDelay);
  PlayElevatorSound(closeAudio);
  co_await MoveDoors(hereA, hereB, openA, _defaultPosA, openB, _defaultPosB);
  SetButtons(defaultColor);
  PlayElevatorSound(insideAudio);
  co_await Seconds(liftDelay);
  const glm::vec3 offset(0, _isUp ? -liftOffset : liftOffset, 0);
  glm::vec3 player;
  // Checked after the doors have closed and the lift delay has passed, so a player who stepped out
  // stays on this floor while the cabin leaves.
  if (PlayerInside(player)) {
    CharacterController* body = GenericManager::Instance->characterController.Get();
    // The controller is switched off while its transform is set directly, so the jump is not made
    // on an active body.
    body->SetEnabled(false);
    body->transform().SetPosition(player + offset);
    body->SetEnabled(true);
  }
  if (GameObject* cabin = lift.Get()) cabin->transform().SetPosition(cabin->transform().position() + offset);
  PlayElevatorSound(openAudio);
  co_await MoveDoors(farA, farB, _defaultPosA, openA, _defaultPosB, openB);
  // Flipped after the far doors have opened: until then IsUp() still reports the floor the ride
  // started from.
  _isUp = !_isUp;
  _animating = false;
}

}  // namespace lurk
