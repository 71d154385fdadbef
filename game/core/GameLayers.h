#pragma once
// The layers the game names, and where they sit among the 32.
namespace lurk::GameLayers {

inline constexpr const char* DEFAULT = "Default";
inline constexpr const char* RAIN_BLOCKER = "Rain Blocker";
inline constexpr const char* DOOR_TRIGGER = "Door Trigger";
inline constexpr const char* FALL_OBJECT = "Fall Object";
inline constexpr const char* RAGDOLL = "Ragdoll";
inline constexpr const char* CROUCH = "Crouch";

inline constexpr int RAIN_BLOCKER_INDEX = 8;
inline constexpr int DOOR_TRIGGER_INDEX = 9;
inline constexpr int FALL_OBJECT_INDEX = 10;
inline constexpr int RAGDOLL_INDEX = 11;
inline constexpr int CROUCH_INDEX = 12;

// Names the game's layers (called once at start-up, before any scene loads).
void DefineGameLayers();

}  // namespace lurk::GameLayers
