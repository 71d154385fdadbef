/*
 * Passes player contacts on to the wired events and remembers whether the player is inside, so
 * that disabling the volume still fires the exit.
 */
#include "game/player/SimpleTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

namespace {
bool IsPlayer(const Collider* other) { return other && other->gameObject().CompareTag(SimpleTrigger::PLAYER_TAG); }
}  // namespace

void SimpleTrigger::OnTriggerEnter(Collider* other) {
  if (!IsPlayer(other)) return;
  enterEvent.Invoke();
  _playerInside = true;
  if (SimplePlayerMovement* movement = PlayerRig::Movement()) movement->AddSimpleTrigger(this);
}

void SimpleTrigger::OnTriggerExit(Collider* other) {
  if (!IsPlayer(other)) return;
  exitEvent.Invoke();
  _playerInside = false;
}

// Doesn't test the flag, so the caller must know that the player is inside.
void SimpleTrigger::ForceExit() {
  exitEvent.Invoke();
  _playerInside = false;
}

// An empty volume stays silent when it is switched off.
void SimpleTrigger::OnDisable() {
  if (!_playerInside) return;
  ForceExit();
  if (SimplePlayerMovement* movement = PlayerRig::Movement()) movement->RemoveSimpleTrigger(this);
}

}  // namespace lurk
