#pragma once
// The building's solids as drawable meshes: merged meshes per storey, chunk, room and surface material
// (plaster walls and ceilings, floors and steps by their ground type), with world-space UVs
// that repeat the texture once every two metres on every face. The underside of an upper
// floor is drawn as the ceiling of the storey below. Faces are cut into tiles of at most
// LIGHT_TILE metres, so light baked into the vertices can follow a pool of light or a corner;
// tiles that lie against another solid all over are left out.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Mesh.h"
#include "game/levels/LevelZones.h"
#include "tools/level/LevelCompiler.h"

namespace lurk {

inline constexpr float LIGHT_TILE = 1.0f;
// Surfaces are merged per chunk of CHUNK_SIZE x CHUNK_SIZE metres (by where each solid's centre
// lies), so the camera's frustum leaves out what it does not see.
inline constexpr float CHUNK_SIZE = 8.0f;

struct LevelSurface {
  int storey = 0;
  std::string material;  // "plaster", "ceiling", or the floor's texture: "tiles", "wood", "concrete"...
  glm::ivec2 chunk{0};
  std::string room;  // the named room its tiles face into, or empty
  std::shared_ptr<Mesh> mesh;
};

// The material of a box's faces: walls, lintels and sills are "plaster", ceilings "ceiling";
// floors and steps show their ground type ("tile" is drawn with "tiles", an unknown type with
// "concrete").
std::string SurfaceMaterial(const LevelBox& box);

// With zones, the tiles facing into each named room are merged apart from the others.
std::vector<LevelSurface> BuildLevelSurfaces(const LevelGeometry& geometry, const LevelZones* zones = nullptr);

}  // namespace lurk
