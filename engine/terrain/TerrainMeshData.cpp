/*
 * Walks a clamped rectangle of cells and emits two triangles for each one that passes the layer
 * test. Vertices are made on first use and shared by the cells around them, so a part holds just
 * the corners it needs.
 */
#include "engine/terrain/TerrainMeshData.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/terrain/HeightField.h"

namespace lurk {

TerrainMeshData BuildTerrainMesh(const HeightField& field, int layer, float textureTile, const TerrainCells& cells) {
  TerrainMeshData mesh;
  const int stride = field.cellsX() + 1;
  const glm::vec2 cell = field.cellSize();
  const float tile = textureTile > 0 ? textureTile : 1.0f;
  std::vector<std::uint32_t> remap(static_cast<size_t>(stride) * (field.cellsZ() + 1), UINT32_MAX);
  auto vertex = [&](int x, int z) {
    // UINT32_MAX marks a corner with no vertex yet. The reference stays valid because remap is
    // never resized.
    std::uint32_t& slot = remap[static_cast<size_t>(z) * stride + x];
    if (slot == UINT32_MAX) {
      glm::vec2 p = glm::vec2(static_cast<float>(x), static_cast<float>(z)) * cell;
      slot = static_cast<std::uint32_t>(mesh.positions.size());
      mesh.positions.push_back({p.x, field.CornerHeight(x, z), p.y});
      mesh.normals.push_back(field.NormalAt(p.x, p.y));
      mesh.uvs.push_back(p / tile);
    }
    return slot;
  };
  const int x1 = std::min(cells.x1, field.cellsX()), z1 = std::min(cells.z1, field.cellsZ());
  for (int z = std::max(cells.z0, 0); z < z1; ++z) {
    for (int x = std::max(cells.x0, 0); x < x1; ++x) {
      glm::vec2 centre = field.CellCentre(x, z);
      // Testing the centre gives a cell to exactly one layer, so the layer parts neither overlap
      // nor leave gaps.
      if (layer >= 0 && field.DominantLayerAt(centre.x, centre.y) != layer) continue;
      std::uint32_t a = vertex(x, z), b = vertex(x + 1, z), c = vertex(x + 1, z + 1), d = vertex(x, z + 1);
      // Both triangles share the diagonal from a to c, and (c - a) x (b - a) points up.
      mesh.indices.insert(mesh.indices.end(), {a, c, b, a, d, c});
    }
  }
  return mesh;
}

}  // namespace lurk
