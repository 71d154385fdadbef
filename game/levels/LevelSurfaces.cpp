#include "game/levels/LevelSurfaces.h"

#include <cmath>
#include <map>
#include <utility>

#include "engine/render/Primitives.h"

namespace lurk {

namespace {

constexpr float METRES_PER_REPEAT = 2.0f;

// The unit box, built once; each level box is this one scaled and moved.
const Mesh& UnitBox() {
  static const Mesh box = Primitives::MakeBox(glm::vec3(1));
  return box;
}

}  // namespace

std::string SurfaceMaterial(const LevelBox& box) {
  if (box.surface == "ceiling") return "ceiling";
  if (box.surface != "floor" && box.surface != "step") return "plaster";
  if (box.ground == "tile" || box.ground == "tiles") return "tiles";
  for (const char* known : {"wood", "concrete", "metal", "dirt", "grass"})
    if (box.ground == known) return known;
  return "concrete";
}

std::vector<LevelSurface> BuildLevelSurfaces(const LevelGeometry& geometry) {
  struct Buffers {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
  };
  std::map<std::pair<int, std::string>, Buffers> merged;
  const Mesh& unit = UnitBox();
  const auto& unitIndices = unit.indices();
  for (const LevelBox& box : geometry.boxes) {
    const std::string material = SurfaceMaterial(box);
    // The box is four vertices and six indices per face; a floor's underside is the ceiling
    // of the storey below.
    for (size_t face = 0; face * 4 < unit.vertices().size(); ++face) {
      const bool underside = box.surface == "floor" && box.storey > 0 && unit.vertices()[face * 4].normal.y < -0.5f;
      Buffers& b = merged[underside ? std::make_pair(box.storey - 1, std::string("ceiling")) : std::make_pair(box.storey, material)];
      const std::uint32_t base = static_cast<std::uint32_t>(b.vertices.size());
      for (size_t k = face * 4; k < face * 4 + 4; ++k) {
        const Vertex& u = unit.vertices()[k];
        Vertex v;
        v.position = box.center + u.position * box.halfExtents * 2.0f;
        v.normal = u.normal;
        // Project onto the face's plane: the two axes the normal does not point along.
        const glm::vec3 p = v.position / METRES_PER_REPEAT;
        if (std::fabs(u.normal.x) > 0.5f) v.uv = {p.z, p.y};
        else if (std::fabs(u.normal.y) > 0.5f) v.uv = {p.x, p.z};
        else v.uv = {p.x, p.y};
        b.vertices.push_back(v);
      }
      for (size_t k = face * 6; k < face * 6 + 6; ++k)
        b.indices.push_back(base + unitIndices[k] - static_cast<std::uint32_t>(face * 4));
    }
  }
  std::vector<LevelSurface> out;
  for (auto& [key, b] : merged)
    out.push_back({key.first, key.second, std::make_shared<Mesh>(std::move(b.vertices), std::move(b.indices))});
  return out;
}

}  // namespace lurk
