/*
 * Draws a room's area while the local player is inside its trigger or its door is actually open,
 * deciding anew on each update; with no door set, only the trigger counts.
 */
#include "game/monster/OcclusionByRoomTrigger.h"

#include "game/monster/OcclusionAreaView.h"
#include "game/monster/OcclusionTrigger.h"
#include "game/world/MovableDoor.h"

namespace lurk {

void OcclusionByRoomTrigger::OnTriggerEnter(Collider* other) {
  if (OcclusionTrigger::IsLocalPlayer(other)) _inTrigger = true;
}

void OcclusionByRoomTrigger::OnTriggerExit(Collider* other) {
  if (OcclusionTrigger::IsLocalPlayer(other)) _inTrigger = false;
}

void OcclusionByRoomTrigger::Update() {
  OcclusionAreaView* area = occlusionAreaView.Get();
  if (!area) return;
  const MovableDoor* door = movableDoor.Get();
  area->SetRenderEnabled(_inTrigger || (door && door->IsActuallyOpen()));
}

}  // namespace lurk
