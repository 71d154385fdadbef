#pragma once
// Outdoor ground as plain data: a grid of heights over a rectangle, with painted ground-type
// weights per cell. Heights sit on the grid's corners (cellsX + 1 by cellsZ + 1), weights on
// its cells; positions are in the field's own space (origin at the grid's minimum corner).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lurk {

class HeightField {
 public:
  static constexpr int MAX_CELLS = 1024;  // per side: a bigger grid is refused, not allocated

  HeightField() = default;
  // A flat field at height 0, every cell fully of layer 0. False (and unchanged) when the
  // grid, the size or the layer list is unusable.
  bool Reset(int cellsX, int cellsZ, glm::vec2 size, std::vector<std::string> layers, std::string& error);

  int cellsX() const { return _cellsX; }
  int cellsZ() const { return _cellsZ; }
  glm::vec2 size() const { return _size; }
  glm::vec2 cellSize() const { return _size / glm::vec2(static_cast<float>(_cellsX), static_cast<float>(_cellsZ)); }
  const std::vector<std::string>& layers() const { return _layers; }
  int FindLayer(const std::string& name) const;  // -1 when absent

  float CornerHeight(int x, int z) const { return _heights[Corner(x, z)]; }
  void SetCornerHeight(int x, int z, float height) { _heights[Corner(x, z)] = height; }
  const std::vector<float>& heights() const { return _heights; }

  float Weight(int cellX, int cellZ, int layer) const { return _weights[Cell(cellX, cellZ) * _layers.size() + layer]; }
  // Blends the cell towards the layer: weight 1 makes it that layer alone.
  void Paint(int cellX, int cellZ, int layer, float weight);
  glm::vec2 CellCentre(int cellX, int cellZ) const;

  // Queries in the field's space, clamped to its edges: bilinear height, and the normal
  // blended bilinearly from the corners' normals.
  float HeightAt(float x, float z) const;
  glm::vec3 NormalAt(float x, float z) const;
  // The layer with the greatest weight in the cell holding the point (the first on a tie). A
  // point on a line between cells belongs to the cell on its +X/+Z side, the far edges to the
  // last cells.
  int DominantLayerAt(float x, float z) const;
  const std::string& DominantLayerNameAt(float x, float z) const { return _layers[DominantLayerAt(x, z)]; }
  void CellAt(float x, float z, int& cellX, int& cellZ) const;

 private:
  size_t Corner(int x, int z) const { return static_cast<size_t>(z) * (_cellsX + 1) + x; }
  size_t Cell(int x, int z) const { return static_cast<size_t>(z) * _cellsX + x; }
  glm::vec3 CornerNormal(int x, int z) const;

  int _cellsX = 0, _cellsZ = 0;
  glm::vec2 _size{0};
  std::vector<std::string> _layers;
  std::vector<float> _heights;
  std::vector<float> _weights;
};

}  // namespace lurk
