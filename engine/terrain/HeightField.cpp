/*
 * Stores ground as corner heights and per-cell layer weights, and answers height, normal and layer
 * queries on it. Reset sizes both arrays and has to succeed before cells are painted or points
 * sampled. Point queries go through Locate, which turns a position into a cell index and a
 * fraction, so positions beyond the edges read the border.
 */
#include "engine/terrain/HeightField.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace lurk {

bool HeightField::Reset(int cellsX, int cellsZ, glm::vec2 size, std::vector<std::string> layers, std::string& error) {
  if (cellsX < 1 || cellsZ < 1 || cellsX > MAX_CELLS || cellsZ > MAX_CELLS)
    return error = "the grid must have 1 to " + std::to_string(MAX_CELLS) + " cells per side", false;
  // The negated comparison refuses NaN as well as zero and negative sizes; isfinite then rules out
  // infinity.
  if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
    return error = "the size must be positive", false;
  if (layers.empty()) return error = "at least one ground layer is needed", false;
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].empty()) return error = "a ground layer needs a name", false;
    for (size_t j = 0; j < i; ++j)
      if (layers[j] == layers[i]) return error = "ground layer \"" + layers[i] + "\" is named twice", false;
  }
  _cellsX = cellsX;
  _cellsZ = cellsZ;
  _size = size;
  _layers = std::move(layers);
  _heights.assign(static_cast<size_t>(cellsX + 1) * (cellsZ + 1), 0.0f);
  _weights.assign(static_cast<size_t>(cellsX) * cellsZ * _layers.size(), 0.0f);
  // Weights lie cell by cell with a cell's layers side by side: with 5 layers, cell 2 owns entries
  // 10 to 14, and entry 10 is its layer 0.
  for (size_t c = 0; c < static_cast<size_t>(cellsX) * cellsZ; ++c) _weights[c * _layers.size()] = 1;
  return true;
}

int HeightField::FindLayer(const std::string& name) const {
  for (size_t i = 0; i < _layers.size(); ++i)
    if (_layers[i] == name) return static_cast<int>(i);
  return -1;
}

void HeightField::Paint(int cellX, int cellZ, int layer, float weight) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  float* w = &_weights[Cell(cellX, cellZ) * _layers.size()];
  // Scaling the old weights by what the new one leaves keeps a cell's sum at 1, provided layer is
  // a valid index: (1, 0) painted with layer 1 at 0.7 becomes (0.3, 0.7).
  for (size_t i = 0; i < _layers.size(); ++i)
    w[i] = w[i] * (1 - weight) + (static_cast<int>(i) == layer ? weight : 0.0f);
}

glm::vec2 HeightField::CellCentre(int cellX, int cellZ) const {
  return (glm::vec2(static_cast<float>(cellX), static_cast<float>(cellZ)) + 0.5f) * cellSize();
}

namespace {

// The grid coordinate of a position along one axis, clamped, split into a corner index and
// the fraction towards the next corner.
void Locate(float p, float cell, int cells, int& index, float& fraction) {
  float g = std::clamp(p / cell, 0.0f, static_cast<float>(cells));
  if (!std::isfinite(g)) g = 0;
  // The far edge stays in the last cell with fraction 1, so index + 1 is still a valid corner.
  // With 4 cells of 2 m, p = 5 gives index 2 and fraction 0.5, and p = 8 gives index 3 and
  // fraction 1.
  index = std::min(static_cast<int>(std::floor(g)), cells - 1);
  fraction = g - static_cast<float>(index);
}

}  // namespace

float HeightField::HeightAt(float x, float z) const {
  int ix, iz;
  float fx, fz;
  Locate(x, cellSize().x, _cellsX, ix, fx);
  Locate(z, cellSize().y, _cellsZ, iz, fz);
  float h0 = CornerHeight(ix, iz) * (1 - fx) + CornerHeight(ix + 1, iz) * fx;
  float h1 = CornerHeight(ix, iz + 1) * (1 - fx) + CornerHeight(ix + 1, iz + 1) * fx;
  return h0 * (1 - fz) + h1 * fz;
}

glm::vec3 HeightField::CornerNormal(int x, int z) const {
  // Central differences, one-sided at the edges.
  int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, _cellsX);
  int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, _cellsZ);
  // The span is two cells inside the grid and one at an edge, so the division yields a true slope
  // in both cases.
  float dx = (CornerHeight(x1, z) - CornerHeight(x0, z)) / (static_cast<float>(x1 - x0) * cellSize().x);
  float dz = (CornerHeight(x, z1) - CornerHeight(x, z0)) / (static_cast<float>(z1 - z0) * cellSize().y);
  return glm::normalize(glm::vec3(-dx, 1, -dz));
}

glm::vec3 HeightField::NormalAt(float x, float z) const {
  int ix, iz;
  float fx, fz;
  Locate(x, cellSize().x, _cellsX, ix, fx);
  Locate(z, cellSize().y, _cellsZ, iz, fz);
  glm::vec3 n0 = CornerNormal(ix, iz) * (1 - fx) + CornerNormal(ix + 1, iz) * fx;
  glm::vec3 n1 = CornerNormal(ix, iz + 1) * (1 - fx) + CornerNormal(ix + 1, iz + 1) * fx;
  // A blend of differing unit normals is shorter than 1, so it is scaled back to unit length.
  return glm::normalize(n0 * (1 - fz) + n1 * fz);
}

void HeightField::CellAt(float x, float z, int& cellX, int& cellZ) const {
  float fx, fz;
  Locate(x, cellSize().x, _cellsX, cellX, fx);
  Locate(z, cellSize().y, _cellsZ, cellZ, fz);
}

int HeightField::DominantLayerAt(float x, float z) const {
  int cx, cz;
  CellAt(x, z, cx, cz);
  const float* w = &_weights[Cell(cx, cz) * _layers.size()];
  return static_cast<int>(std::max_element(w, w + _layers.size()) - w);
}

}  // namespace lurk
