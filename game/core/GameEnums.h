#pragma once
// The game's shared enumerations. Values are stored as these integers in preferences and
// replicated data, so they never change.
#include <cstdint>

namespace lurk {

// What the local player's body is doing; held by the level hub.
enum class PlayerStatus : std::int32_t { DEAD = 0, IDLE = 1, WALKING = 2, RUNNING = 3, DOWNSTAIRS = 4, CLIMBING = 5 };

// This instance's role: a one-player game, the host, or the joined second player.
enum class NetworkStatus : std::int32_t { OFF = 0, PLAYER_1 = 1, PLAYER_2 = 2 };

// The side a host asks for in a two-player Horrific game.
enum class MultiplayerSide : std::int32_t { RANDOM = 0, SURVIVOR = 1, MONSTER = 2 };

// Performance class of the device, computed once at start.
enum class DeviceTier : std::int32_t { LOW_END = 0, MID_END = 1, HIGH_END = 2 };

// Intensity step of a room light.
enum class LightLevel : std::int32_t { LOW = 0, MID = 1, HIGH = 2 };

const char* PlayerStatusName(PlayerStatus status);

}  // namespace lurk
