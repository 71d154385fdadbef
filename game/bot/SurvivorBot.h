#pragma once
// Seats the survivor's bot that knows the loaded level: the tunnels and the farm have their
// own, which know the way through their machines; any other level gets the level bot, which
// heads for the way out `route` names.
#include <string>

namespace lurk {

class Scene;

void SeatSurvivorBot(Scene& level, const std::string& route);

}  // namespace lurk
