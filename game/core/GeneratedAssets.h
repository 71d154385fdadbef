#pragma once
// The game's generated textures and sounds, made from fixed seeds and registered by name so
// scene files and components can name them ("concrete", "footstep_tile_0", "monster_roar").

namespace lurk {

class UiTextureLibrary;

// Idempotent: a second call registers nothing new.
void RegisterGeneratedAssets();
// The interface pictures images name as sprites ("blood_overlay", "crouch_down").
void RegisterGeneratedSprites(UiTextureLibrary& library);

}  // namespace lurk
