#pragma once
// Which ground lies under the feet: the one place footsteps ask. A short ray down finds the
// floor; a floor tagged "Terrain" asks the outdoor terrain which layer dominates there (layer 1
// is the firm ground, any other counts as dirt) and sounds like that layer when it names a
// ground type (grass, gravel, mud...), else like grass or dirt. Any other floor answers its
// GroundSurface, else the level's floor under the point (a level built from a floor plan knows
// each room's ground), else its tag when that names a ground type, else concrete.
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>

namespace lurk {

struct GroundSample {
  bool hit = false;      // something lies under the feet within reach
  bool terrain = false;  // it is the outdoor terrain
  bool dirt = false;     // the terrain off its firm layer
  std::string groundType;
};

// The terrain's layer dominating at a point: its index and name.
struct TerrainLayer {
  int index = -1;
  std::string name;
};

class GameObject;

class GroundTypeLookup {
 public:
  static constexpr float RAY_LENGTH = 1;
  static constexpr float RAY_RAISE = 0.5f;
  static constexpr int FIRM_TERRAIN_TEXTURE = 1;
  static constexpr const char* TERRAIN_TAG = "Terrain";
  static constexpr const char* DEFAULT_GROUND = "concrete";
  static constexpr const char* DIRT_GROUND = "dirt";
  static constexpr const char* FIRM_TERRAIN_GROUND = "grass";

  // The terrain's dominant layer at a world position; set by the terrain module.
  using TerrainLayerQuery = std::function<TerrainLayer(const glm::vec3&)>;
  static void SetTerrainLayerQuery(TerrainLayerQuery query);
  // The ground type of a floor at a point ("" when the floor does not say); set by the levels.
  using FloorGroundQuery = std::function<std::string(const GameObject& floor, const glm::vec3& point)>;
  static void SetFloorGroundQuery(FloorGroundQuery query);

  static GroundSample Sample(const glm::vec3& feet, std::uint32_t layerMask);

 private:
  static TerrainLayerQuery& TerrainQuery();
  static FloorGroundQuery& FloorQuery();
};

}  // namespace lurk
