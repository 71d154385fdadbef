#pragma once
// Ground made from a seed: rolling hills from layered value noise, a winding path painted as
// dirt and pressed slightly into the ground, and mud in the hollows. The same recipe always
// gives the same field.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/terrain/HeightField.h"

namespace lurk {

struct TerrainRecipe {
  std::uint32_t seed = 1;
  int cellsX = 128, cellsZ = 128;  // 1 m cells: a path reads as a path
  glm::vec2 size{128, 128};
  // Layer 1 is the ground the footsteps treat as not dirt, so grass comes second.
  std::vector<std::string> layers{"dirt", "grass", "gravel", "mud", "wood"};
  std::string baseLayer = "grass";
  float hillHeight = 4;   // metres from the lowest to the highest hill, roughly
  float hillScale = 40;   // metres across a typical hill
  float pathWidth = 3;    // 0: no path
  std::string pathLayer = "dirt";
  std::string hollowLayer = "mud";  // "": none
};

// False with a reason when the recipe's grid, size or layer names are unusable.
bool GenerateTerrain(const TerrainRecipe& recipe, HeightField& out, std::string& error);

}  // namespace lurk
