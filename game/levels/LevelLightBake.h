#pragma once
// Static light baked into the level's surfaces, the way games for phones light a building:
// each vertex of the surface meshes keeps what every light group gives it (Lambert, the
// renderer's own fall-off, and the shadow of the level's solids) and how open it is to ambient
// light (occlusion in corners and under lintels). The renderer scales each group by how it
// shines now, so a power cut, a flicker or a dying lamp still shows on baked surfaces.
//
// The result is cached by a hash of everything it depends on (solids, lights, tiling), so a
// level loads as fast as before once baked; a cache file that does not fit is baked again.
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "game/levels/LevelSolids.h"
#include "game/levels/LevelSurfaces.h"
#include "tools/level/LevelCompiler.h"

namespace lurk {

struct BakeLight {
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  std::string group;
};

struct LightBakeOutcome {
  bool fromCache = false;
  std::size_t vertices = 0;
};

// Bakes `lights` (point lights; at most three groups reach any one surface mesh, later groups
// are left out of it) into the surfaces' meshes. With a cache directory, reads the result
// from it when it holds this very bake and writes it there otherwise (failures to write only
// cost the next load a bake).
LightBakeOutcome BakeLevelLight(const LevelGeometry& geometry, const std::vector<BakeLight>& lights,
                                std::vector<LevelSurface>& surfaces, const std::filesystem::path& cacheDirectory);

// The static light at a point (in the level's space) for an object standing there: the same
// direct and bounced light as the surfaces get, shadowed by the solids, from the three
// strongest groups that reach it. Not baked (`baked` false) when no static light reaches it.
LightProbe BakeLightProbe(LevelSolids& solids, const std::vector<BakeLight>& lights, const glm::vec3& at);

// $XDG_CACHE_HOME/lurk (an absolute one), else $HOME/.cache/lurk; empty without either.
std::filesystem::path LightBakeCacheDirectory();

}  // namespace lurk
