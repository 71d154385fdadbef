/*
 * Picks the survivor's bot by which player hand the scene holds, falling back to LevelBot when
 * neither is found.
 */
#include "game/bot/SurvivorBot.h"

#include "engine/core/Scene.h"
#include "game/bot/FarmBot.h"
#include "game/bot/LevelBot.h"
#include "game/bot/TunnelsBot.h"
#include "game/items/FarmPlayerHand.h"
#include "game/items/TunnelsPlayerHand.h"

namespace lurk {

void SeatSurvivorBot(Scene& level, const std::string& route) {
  if (level.FindObjectOfType<TunnelsPlayerHand>()) {
    level.CreateObject("Tunnels Bot")->AddComponent<TunnelsBot>();
  } else if (level.FindObjectOfType<FarmPlayerHand>()) {
    level.CreateObject("Farm Bot")->AddComponent<FarmBot>();
  } else {
    // Only this bot takes the route; the other two branches ignore it.
    level.CreateObject("Level Bot")->AddComponent<LevelBot>()->route = route;
  }
}

}  // namespace lurk
