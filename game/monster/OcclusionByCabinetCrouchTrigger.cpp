/*
 * Stops drawing an area while the player hides in a cabinet. The trigger events and the death
 * notice only set a flag, and Update combines it with the crouch and both doors each frame, so a
 * change in any of them takes effect at the next update.
 */
#include "game/monster/OcclusionByCabinetCrouchTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/items/ObjectOutline.h"
#include "game/monster/OcclusionAreaView.h"
#include "game/player/Crouch.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {
// A missing door counts as not closed, so the area stays drawn if either handle is empty.
bool Closed(const Handle<MovableDoor>& door) {
  const MovableDoor* leaf = door.Get();
  return leaf && leaf->currentState == MovableDoor::State::CLOSED;
}
}  // namespace

void OcclusionByCabinetCrouchTrigger::SetInside(bool inside) {
  _inTrigger = inside;
  if (ObjectOutline* outline = cardOutline.Get()) outline->SetIgnoreActivation(inside);
}

void OcclusionByCabinetCrouchTrigger::OnTriggerEnter(Collider* other) {
  if (other && other->gameObject().CompareTag("Player")) SetInside(true);
}

void OcclusionByCabinetCrouchTrigger::OnTriggerExit(Collider* other) {
  if (other && other->gameObject().CompareTag("Player")) SetInside(false);
}

void OcclusionByCabinetCrouchTrigger::NotifyPlayerDead() { SetInside(false); }

void OcclusionByCabinetCrouchTrigger::Update() {
  OcclusionAreaView* area = occlusionAreaView.Get();
  if (!area) return;
  // Both the crouch status and ActuallyCrouched must agree, and a missing Crouch also keeps the
  // area drawn.
  const Crouch* body = crouch.Get();
  const bool hidden = _inTrigger && body && body->CrouchStatus == Crouch::Status::DOWN && body->ActuallyCrouched() &&
                      Closed(movableDoorA) && Closed(movableDoorB);
  area->SetRenderEnabled(!hidden);
}

}  // namespace lurk
