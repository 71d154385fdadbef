/*
 * Opens and closes the hatch through one gate, OpenOrClose, which the last screw also calls by way
 * of DecreaseLockerCount. The gate starts a coroutine that switches colliders, ladder and obstacle
 * around a shared Swing. _animating refuses requests during the movement, and _open changes only
 * once the lid has come to rest.
 */
#include "game/world/Trapdoor.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "game/core/GenericManager.h"
#include "game/items/FarmPlayerHand.h"
#include "game/monster/EntityTrapdoorBlock.h"
#include "game/player/LadderClimb.h"
#include "game/world/DoorMotion.h"

namespace lurk {

namespace {
constexpr int PIVOT_Z = 2;
}  // namespace

float Trapdoor::PivotZ() const { return DoorMotion::HingeAngle(pivot.Get(), PIVOT_Z); }
void Trapdoor::SetPivotZ(float z) { DoorMotion::SetHingeAngle(pivot.Get(), PIVOT_Z, z); }

void Trapdoor::OpenOrClose() {
  GenericManager* hub = GenericManager::Instance.Get();
  if (_lockerCount > 0) {
    // The screws are turned out with the screwdriver at the screws themselves.
    const FarmPlayerHand* hand = FarmPlayerHand::Current();
    if (hub && !(hand && hand->HoldingScrewdriver())) hub->ShowHint("trapdoor_locked");
    return;
  }
  const LadderClimb* ladder = ladderClimb.Get();
  if (_animating || (ladder && ladder->PlayerCatch) || (hub && hub->CurrentPlayerStatus == PlayerStatus::DOWNSTAIRS))
    return;
  // What lies on the hatch, or a block set from outside, stops it opening but not closing.
  if (_open)
    StartRoutine(CloseRoutine());
  else if (!_cannotOpen && !SomethingOnTheHatch())
    StartRoutine(OpenRoutine());
}

bool Trapdoor::SomethingOnTheHatch() const {
  const EntityTrapdoorBlock* block = trapdoorBlock.Get();
  return block && block->IsSomethingAboveTrigger();
}

void Trapdoor::DecreaseLockerCount() {
  if (_lockerCount <= 0) return;
  // From the starting 2, the first screw leaves 1 and returns here; the second reaches 0 and goes
  // on to open. If the gate refuses at that moment, the hatch stays unlocked for a later use.
  if (--_lockerCount > 0) return;
  if (FarmPlayerHand* hand = FarmPlayerHand::Current()) hand->DropScrewdriver();
  OpenOrClose();
}

Routine Trapdoor::OpenRoutine() {
  Play(openClip, openVolume);
  _animating = true;
  if (Collider* c = doorTrigger.Get()) c->SetTrigger(true);
  // The edge blocker is solid only while the lid moves; at rest, open or shut, it is a trigger
  // again.
  if (Collider* c = bigBlocker.Get()) c->SetTrigger(false);
  if (NavMeshObstacle* o = obstacle.Get()) o->SetEnabled(true);
  co_await Swing(targetOpenPos.GetRandomValue());
  _animating = false;
  if (Collider* c = bigBlocker.Get()) c->SetTrigger(true);
  // The ladder comes into use only after the swing, so nobody can take it under a half-open lid.
  if (GameObject* blocks = ladderBlocks.Get()) blocks->SetActive(true);
  if (Collider* c = ladderTrigger.Get()) c->SetEnabled(true);
  _open = true;
}

Routine Trapdoor::CloseRoutine() {
  Play(closingClip, closingVolume);
  _animating = true;
  if (Collider* c = bigBlocker.Get()) c->SetTrigger(false);
  if (Collider* c = ladderTrigger.Get()) c->SetEnabled(false);
  if (GameObject* blocks = ladderBlocks.Get()) blocks->SetActive(false);
  co_await Swing(0);
  _animating = false;
  // The floor turns solid again only when the lid is down.
  if (Collider* c = doorTrigger.Get()) c->SetTrigger(false);
  if (Collider* c = bigBlocker.Get()) c->SetTrigger(true);
  if (NavMeshObstacle* o = obstacle.Get()) o->SetEnabled(false);
  _open = false;
  Play(closeClip, closeVolume);
}

Routine Trapdoor::Swing(float target) {
  float z = PivotZ(), velocity = 0;
  while (!DoorMotion::AngleStep(z, target, velocity, smoothTime, maxSpeed)) {
    SetPivotZ(z);
    co_await NextFrame();
  }
  SetPivotZ(z);
}

void Trapdoor::Play(const AudioClipRef& clip, float volume) {
  AudioSource* source = audioSource.Get();
  if (!source || !clip) return;
  // One source serves three clips, so the volume has to be set along with each of them.
  source->volume = volume;
  source->clip = clip;
  source->Play();
}

}  // namespace lurk
