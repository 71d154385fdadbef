#pragma once
// Triangle mesh data in plain arrays. The renderer uploads it again when `version` changes.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Bounds.h"

namespace lurk {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

// Light baked into a vertex: what each of the mesh's (up to three) light groups gives it at the
// intensity it was baked with, and how open the vertex is to ambient light (1 open, 0 shut in).
struct VertexLight {
  glm::vec4 light{0.0f, 0.0f, 0.0f, 1.0f};  // groups 0-2, ambient occlusion
};

// The light groups a mesh's baked light comes from: their names, and each group's summed
// intensity when it was baked, so the group's light now can be scaled against it.
struct BakedGroups {
  std::vector<std::string> names;  // at most three
  std::vector<float> bakedIntensity;
};

// Static light baked for an object as a whole, where it stood (for meshes many objects share,
// which cannot keep light per vertex): per group what reaches it, and the direction the direct
// part comes from.
struct LightProbe {
  BakedGroups groups;
  glm::vec3 share{0.0f};  // per group: the light of a face turned to it
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  float directShare = 0.0f;  // the part of it that comes from `direction` (the rest bounced)
  glm::vec3 position{0.0f};  // world centre of the object's bounds when baked
  bool baked = false;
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
  // Static light baked into the vertices (empty: none); one entry per vertex, or refused.
  bool SetBakedLight(std::vector<VertexLight> light, BakedGroups groups);
  const std::vector<VertexLight>& bakedLight() const { return _bakedLight; }
  const BakedGroups& bakedGroups() const { return _bakedGroups; }
  std::uint32_t version() const { return _version; }
  std::uint64_t id() const { return _id; }

 private:
  std::vector<Vertex> _vertices;
  std::vector<std::uint32_t> _indices;
  std::vector<VertexLight> _bakedLight;
  BakedGroups _bakedGroups;
  Bounds _bounds;
  std::uint32_t _version = 0;
  std::uint64_t _id = NextId();
  static std::uint64_t NextId();
};

}  // namespace lurk
