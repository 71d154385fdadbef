#pragma once
// The game's generated textures and sounds, made from fixed seeds and registered by name so
// scene files and components can name them ("concrete", "footstep_tile_0", "monster_roar").

namespace lurk {

// Idempotent: a second call registers nothing new.
void RegisterGeneratedAssets();

}  // namespace lurk
