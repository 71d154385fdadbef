#include "game/player/GroundTypeLookup.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "game/player/GroundSurface.h"
#include "tools/assets/SoundSynth.h"

namespace lurk {

GroundTypeLookup::TerrainTextureQuery& GroundTypeLookup::TerrainQuery() {
  static TerrainTextureQuery query;
  return query;
}

void GroundTypeLookup::SetTerrainTextureQuery(TerrainTextureQuery query) { TerrainQuery() = std::move(query); }

GroundSample GroundTypeLookup::Sample(const glm::vec3& feet, std::uint32_t layerMask) {
  GroundSample sample;
  RaycastHit hit;
  if (!Physics::Raycast(feet + glm::vec3(0, RAY_RAISE, 0), glm::vec3(0, -1, 0), hit, RAY_LENGTH, layerMask,
                        QueryTriggerInteraction::Ignore)) {
    sample.groundType = DEFAULT_GROUND;
    return sample;
  }
  sample.hit = true;
  GameObject* floor = hit.gameObject();
  if (floor && floor->tag == TERRAIN_TAG) {
    sample.terrain = true;
    const TerrainTextureQuery& query = TerrainQuery();
    const int texture = query ? query(feet) : FIRM_TERRAIN_TEXTURE;
    sample.groundType = texture != FIRM_TERRAIN_TEXTURE ? DIRT_GROUND : FIRM_TERRAIN_GROUND;
    return sample;
  }
  if (const GroundSurface* surface = floor ? floor->GetComponentInParent<GroundSurface>() : nullptr)
    sample.groundType = surface->groundType;
  else if (floor && SoundSynth::IsGroundType(floor->tag))
    sample.groundType = floor->tag;
  else
    sample.groundType = DEFAULT_GROUND;
  return sample;
}

}  // namespace lurk
