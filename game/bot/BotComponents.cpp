/*
 * Makes the level bot available to scene files and adds a running bot's progress to the state
 * dump. AppendBotState looks in the active scene for a LevelBot, then a TunnelsBot, then a
 * FarmBot, and reports the first it finds; the last two share a shorter form. It only reads state:
 * the win flag and the lives come from the hub, which may be absent.
 */
#include "game/bot/BotComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/bot/FarmBot.h"
#include "game/bot/LevelBot.h"
#include "game/bot/TunnelsBot.h"
#include "game/core/GenericManager.h"
#include "game/death/DeathAnimation.h"

namespace lurk {

namespace {
// The separator goes before each item but the first, so an empty list gives [] and two items give
// ["a", "b"].
std::string BotList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + EscapeJsonString(items[i]);
  return out + "]";
}
}  // namespace

void RegisterBotComponents(ComponentRegistry& registry) {
  registry.Add<LevelBot>("LevelBot", [](FieldSet<LevelBot>& f) { f.Field("route", &LevelBot::route); });
}

// The text starts with a comma, so the caller must already have written a member of the open
// object.
void AppendBotState(std::string& out) {
  if (!Engine::Exists()) return;
  const LevelBot* bot = Engine::Current().ActiveScene().FindObjectOfType<LevelBot>();
  const GenericManager* hub = GenericManager::Instance.Get();
  const DeathAnimation* dying = hub ? hub->deathAnimation.Get() : nullptr;
  // Each search runs only when those before it found nothing, so at most one of the three pointers
  // is set.
  const TunnelsBot* tunnels = bot ? nullptr : Engine::Current().ActiveScene().FindObjectOfType<TunnelsBot>();
  const FarmBot* farm = bot || tunnels ? nullptr : Engine::Current().ActiveScene().FindObjectOfType<FarmBot>();
  if (tunnels || farm) {
    out += ", \"bot\": {\"won\": " + std::string(hub && hub->PlayerAlreadyWon ? "true" : "false");
    out += ", \"doing\": " + EscapeJsonString(tunnels ? tunnels->doing() : farm->doing()) +
           ", \"step\": " + std::to_string(tunnels ? tunnels->step() : farm->step());
    out += ", \"livesLeft\": " + (dying ? std::to_string(dying->CurrentLifes) : std::string("null"));
    out += ", \"time\": " + std::to_string(Time::time()) + "}";
    return;
  }
  if (!bot) return;
  const bool won = hub && hub->PlayerAlreadyWon;
  out += ", \"bot\": {\"won\": " + std::string(won ? "true" : "false");
  out += ", \"route\": " + EscapeJsonString(bot->route);
  out += ", \"doing\": " + EscapeJsonString(bot->doing());
  out += ", \"taken\": " + BotList(bot->taken());
  out += ", \"roomsSearched\": " + BotList(bot->roomsSearched());
  out += ", \"doorsUsed\": " + std::to_string(bot->doorsUsed());
  const DeathAnimation* death = hub ? hub->deathAnimation.Get() : nullptr;
  out += ", \"livesLeft\": " + (death ? std::to_string(death->CurrentLifes) : std::string("null"));
  // A negative time is written as null; 0 still counts as a time.
  out += ", \"wonAt\": " + (bot->wonAt() >= 0 ? std::to_string(bot->wonAt()) : std::string("null"));
  out += ", \"time\": " + std::to_string(Time::time()) + "}";
}

}  // namespace lurk
