/*
 * Adds the farm's own consequences to a death: the cold is told, ladders let go, and a carried
 * jerrycan is thrown. Both Killed and OnCollisionEnter can start the throw, each only while
 * CarryingCan holds.
 */
#include "game/death/FarmDeathAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "game/items/JerrycanBob.h"
#include "game/player/Hypothermia.h"
#include "game/player/LadderClimb.h"

namespace lurk {

// True also means the handle resolved, which is why callers use jerrycanBob without a null check.
bool FarmDeathAnimation::CarryingCan() const {
  const JerrycanBob* can = jerrycanBob.Get();
  return can && can->Carried() != 0;
}

void FarmDeathAnimation::Killed() {
  DeathAnimation::Killed();
  if (Hypothermia* cold = hypothermia.Get()) cold->PlayerDead();
  // The farm has more than one ladder: whichever holds the player lets go.
  for (LadderClimb* ladder : gameObject().scene().FindObjectsOfType<LadderClimb>())
    ladder->NotifyPlayerDead();
  if (CarryingCan()) jerrycanBob->StartThrowAnimation();
}

void FarmDeathAnimation::OnCollisionEnter(const Collision& collision) {
  // Touching a ladder is not a landing, so the base class never hears of it.
  if (collision.gameObject && collision.gameObject->CompareTag("Ladder")) return;
  if (CarryingCan()) jerrycanBob->StartThrowAnimation(transform().position(), DEATH_DROP_SEARCH);
  DeathAnimation::OnCollisionEnter(collision);
}

void FarmDeathAnimation::ResetCameraFXOnSpawn() { ResetQualityCameraFX(); }

}  // namespace lurk
