#pragma once
// Triangle mesh data in plain arrays. The renderer uploads it again when `version` changes.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Bounds.h"

namespace lurk {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

class Mesh {
 public:
  Mesh() = default;
  Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

  const std::vector<Vertex>& vertices() const { return _vertices; }
  const std::vector<std::uint32_t>& indices() const { return _indices; }
  // Replaces the data; indices out of range are refused (returns false, nothing changes).
  bool SetData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
  const Bounds& bounds() const { return _bounds; }
  std::uint32_t version() const { return _version; }
  std::uint64_t id() const { return _id; }

 private:
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  Bounds _bounds;
  std::uint32_t _version = 0;
  std::uint64_t _id = NextId();
  static std::uint64_t NextId();
};

}  // namespace lurk
