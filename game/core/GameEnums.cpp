/*
 * Turns a player status into readable text, spelled as its enumerator.
 */
#include "game/core/GameEnums.h"

namespace lurk {

const char* PlayerStatusName(PlayerStatus status) {
  switch (status) {
    case PlayerStatus::DEAD: return "DEAD";
    case PlayerStatus::IDLE: return "IDLE";
    case PlayerStatus::WALKING: return "WALKING";
    case PlayerStatus::RUNNING: return "RUNNING";
    case PlayerStatus::DOWNSTAIRS: return "DOWNSTAIRS";
    case PlayerStatus::CLIMBING: return "CLIMBING";
  }
  // Reached only by an integer outside 0 to 5 cast to the enum.
  return "UNKNOWN";
}

}  // namespace lurk
