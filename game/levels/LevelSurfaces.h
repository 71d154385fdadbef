#pragma once
// The building's solids as drawable meshes: one merged mesh per storey and surface material
// (plaster walls and ceilings, floors and steps by their ground type), with world-space UVs
// that repeat the texture once every two metres on every face. The underside of an upper
// floor is drawn as the ceiling of the storey below.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "tools/level/LevelCompiler.h"

namespace lurk {

struct LevelSurface {
  int storey = 0;
  std::string material;  // "plaster", "ceiling", or the floor's texture: "tiles", "wood", "concrete"...
  std::shared_ptr<Mesh> mesh;
};

// The material of a box's faces: walls, lintels and sills are "plaster", ceilings "ceiling";
// floors and steps show their ground type ("tile" is drawn with "tiles", an unknown type with
// "concrete").
std::string SurfaceMaterial(const LevelBox& box);

std::vector<LevelSurface> BuildLevelSurfaces(const LevelGeometry& geometry);

}  // namespace lurk
