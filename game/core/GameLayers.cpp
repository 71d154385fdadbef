/*
 * Registers the game's own layers with the engine in one call, pairing each index with its name.
 */
#include "game/core/GameLayers.h"

#include "engine/core/Layers.h"

namespace lurk::GameLayers {

void DefineGameLayers() {
  Layers::Define(RAIN_BLOCKER_INDEX, RAIN_BLOCKER);
  Layers::Define(DOOR_TRIGGER_INDEX, DOOR_TRIGGER);
  Layers::Define(FALL_OBJECT_INDEX, FALL_OBJECT);
  Layers::Define(RAGDOLL_INDEX, RAGDOLL);
  Layers::Define(CROUCH_INDEX, CROUCH);
}

}  // namespace lurk::GameLayers
