/*
 * Allows the sway unless the player is walking, running or looking around; a missing look field
 * counts as not looking.
 */
#include "game/player/PerlinShake.h"

#include "game/player/PlayerRig.h"
#include "game/player/TouchLookField.h"

namespace lurk {

bool PerlinShake::Wanted() const {
  const PlayerStatus status = PlayerRig::Status();
  const bool looking = touchLookField && touchLookField->Looking;
  return Active && !looking && status != PlayerStatus::WALKING && status != PlayerStatus::RUNNING;
}

}  // namespace lurk
