/*
 * Passes the stay and exit events of its volume to the ladder, ignoring other bodies and doing
 * nothing when no ladder is set.
 */
#include "game/player/LadderDownTrigger.h"

#include "game/player/LadderClimb.h"

namespace lurk {

void LadderDownTrigger::OnTriggerStay(Collider* other) {
  if (ladder && LadderClimb::IsPlayerBody(other)) ladder->PlayerStayInDownTrigger();
}

void LadderDownTrigger::OnTriggerExit(Collider* other) {
  if (ladder && LadderClimb::IsPlayerBody(other)) ladder->PlayerExitInDownTrigger();
}

}  // namespace lurk
