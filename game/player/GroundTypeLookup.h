#pragma once
// Which ground lies under the feet: the one place footsteps ask. A short ray down finds the
// floor; a floor tagged "Terrain" asks the outdoor terrain which texture dominates there
// (texture 1 is the firm ground, any other is dirt); any other floor answers its
// GroundSurface, else its tag when that names a ground type, else concrete.
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>

namespace lurk {

struct GroundSample {
  bool hit = false;      // something lies under the feet within reach
  bool terrain = false;  // it is the outdoor terrain
  std::string groundType;
};

class GroundTypeLookup {
 public:
  static constexpr float RAY_LENGTH = 1;
  static constexpr float RAY_RAISE = 0.5f;
  static constexpr int FIRM_TERRAIN_TEXTURE = 1;
  static constexpr const char* TERRAIN_TAG = "Terrain";
  static constexpr const char* DEFAULT_GROUND = "concrete";
  static constexpr const char* DIRT_GROUND = "dirt";
  static constexpr const char* FIRM_TERRAIN_GROUND = "grass";

  // The terrain's dominant texture index at a world position; set by the terrain module.
  using TerrainTextureQuery = std::function<int(const glm::vec3&)>;
  static void SetTerrainTextureQuery(TerrainTextureQuery query);

  static GroundSample Sample(const glm::vec3& feet, std::uint32_t layerMask);

 private:
  static TerrainTextureQuery& TerrainQuery();
};

}  // namespace lurk
