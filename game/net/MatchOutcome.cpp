/*
 * Works out how the match stands, taking a received result message first and this instance's own
 * survivor state second. Without a level hub the match counts as still playing.
 */
#include "game/net/MatchOutcome.h"

#include "game/core/GenericManager.h"
#include "game/death/DeathAnimation.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_WinScreens.h"

namespace lurk {

MatchOutcome MatchOutcomeNow() {
  const GenericManager* hub = GenericManager::Instance.Get();
  if (!hub) return MatchOutcome::PLAYING;
  // The second player knows the result from the host's message, also once the host has gone.
  const Remote_WinScreens* screens = hub->remoteWinScreens.Get();
  if (screens && screens->Received() != MatchOutcome::PLAYING) return screens->Received();
  // The second player has no survivor of its own to judge by, so without a message the answer
  // stays PLAYING.
  if (GameNetworking::LevelRole == NetworkStatus::PLAYER_2) return MatchOutcome::PLAYING;
  // Escape is tested before death, so it wins if both are set.
  if (hub->PlayerAlreadyWon) return MatchOutcome::SURVIVOR_ESCAPED;
  const DeathAnimation* death = hub->deathAnimation.Get();
  return death && death->IsTotallyDead ? MatchOutcome::SURVIVOR_DEAD : MatchOutcome::PLAYING;
}

const char* MatchOutcomeName(MatchOutcome outcome) {
  switch (outcome) {
    case MatchOutcome::SURVIVOR_ESCAPED: return "won";
    case MatchOutcome::SURVIVOR_DEAD: return "lost";
    case MatchOutcome::PLAYING: break;
  }
  return "playing";
}

}  // namespace lurk
