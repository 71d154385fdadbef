/*
 * Casts a ray down at the feet and turns the floor it finds into a GroundSample. Terrain and level
 * modules plug in their own lookups through the two setters, and Sample copes with either being
 * unset.
 */
#include "game/player/GroundTypeLookup.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/player/GroundSurface.h"
#include "tools/assets/SoundSynth.h"

namespace lurk {

// A function-local static is built on first use, so a query can be registered even during static
// initialisation.
GroundTypeLookup::TerrainLayerQuery& GroundTypeLookup::TerrainQuery() {
  static TerrainLayerQuery query;
  return query;
}

GroundTypeLookup::FloorGroundQuery& GroundTypeLookup::FloorQuery() {
  static FloorGroundQuery query;
  return query;
}

void GroundTypeLookup::SetTerrainLayerQuery(TerrainLayerQuery query) { TerrainQuery() = std::move(query); }
void GroundTypeLookup::SetFloorGroundQuery(FloorGroundQuery query) { FloorQuery() = std::move(query); }

GroundSample GroundTypeLookup::Sample(const glm::vec3& feet, std::uint32_t layerMask) {
  GroundSample sample;
  RaycastHit hit;
  // Starting 0.5 above the feet with length 1, the ray reaches 0.5 below them, and a floor level
  // with the feet is still hit.
  if (!Physics::Raycast(feet + glm::vec3(0, RAY_RAISE, 0), glm::vec3(0, -1, 0), hit, RAY_LENGTH, layerMask,
                        QueryTriggerInteraction::Ignore)) {
    // A miss still names a ground type, so callers must check hit to tell it from real concrete.
    sample.groundType = DEFAULT_GROUND;
    return sample;
  }
  sample.hit = true;
  GameObject* floor = hit.gameObject();
  if (floor && floor->tag == TERRAIN_TAG) {
    sample.terrain = true;
    const TerrainLayerQuery& query = TerrainQuery();
    // With no query set, terrain counts as the firm layer, so dirt stays false.
    const TerrainLayer layer = query ? query(feet) : TerrainLayer{FIRM_TERRAIN_TEXTURE, FIRM_TERRAIN_GROUND};
    sample.dirt = layer.index != FIRM_TERRAIN_TEXTURE;
    if (SoundSynth::IsGroundType(layer.name))
      sample.groundType = layer.name;
    else
      sample.groundType = sample.dirt ? DIRT_GROUND : FIRM_TERRAIN_GROUND;
    return sample;
  }
  const FloorGroundQuery& level = FloorQuery();
  // The level's answer may be empty or unknown; it is used only if no GroundSurface is found on
  // the floor or its parents and the name is a ground type.
  const std::string levelGround = floor && level ? level(*floor, hit.point) : std::string();
  if (const GroundSurface* surface = floor ? floor->GetComponentInParent<GroundSurface>() : nullptr)
    sample.groundType = surface->groundType;
  else if (SoundSynth::IsGroundType(levelGround))
    sample.groundType = levelGround;
  else if (floor && SoundSynth::IsGroundType(floor->tag))
    sample.groundType = floor->tag;
  else
    sample.groundType = DEFAULT_GROUND;
  return sample;
}

}  // namespace lurk
