/*
 * Checks mesh data before storing it, so a refused call changes nothing, and raises the version on
 * each accepted change.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <utility>

namespace lurk {

std::uint64_t Mesh::NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
  // The result is not passed on: refused data leaves an empty mesh at version 0.
  SetData(std::move(vertices), std::move(indices));
}

bool Mesh::SetData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
  if (indices.size() % 3 != 0) return false;
  for (std::uint32_t i : indices) {
    if (i >= vertices.size()) return false;
  }
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  // Baked light matches the old vertices, so SetBakedLight must come after SetData.
  _bakedLight.clear();
  _bakedGroups = {};
  _bounds = {};
  if (!_vertices.empty()) {
    // Starts from a real vertex, as the default box would pull the origin in.
    _bounds = Bounds::FromMinMax(_vertices[0].position, _vertices[0].position);
    for (const Vertex& v : _vertices) _bounds.Encapsulate(v.position);
  }
  ++_version;
  return true;
}

bool Mesh::SetBakedLight(std::vector<VertexLight> light, BakedGroups groups) {
  if (!light.empty() && light.size() != _vertices.size()) return false;
  if (groups.names.size() > 3 || groups.names.size() != groups.bakedIntensity.size()) return false;
  _bakedLight = std::move(light);
  _bakedGroups = std::move(groups);
  ++_version;
  return true;
}

}  // namespace lurk
