#pragma once
// The triangles of a height field, as plain arrays a renderer or a collider takes as they are.
#include <climits>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lurk {

class HeightField;

struct TerrainMeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;  // world metres divided by the texture tile
  std::vector<std::uint32_t> indices;  // clockwise seen from above, as the renderer draws front faces
};

// A rectangle of cells, from (x0, z0) up to but not including (x1, z1); clamped to the field.
struct TerrainCells {
  int x0 = 0, z0 = 0;
  int x1 = INT_MAX, z1 = INT_MAX;
};

// The whole field (layer -1), or only the cells where `layer` dominates, so each ground type
// can be drawn with its own material; only the cells inside `cells`. Vertices a part does not
// use are left out.
TerrainMeshData BuildTerrainMesh(const HeightField& field, int layer = -1, float textureTile = 4.0f,
                                 const TerrainCells& cells = {});

}  // namespace lurk
