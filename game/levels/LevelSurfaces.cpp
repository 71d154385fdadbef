#include "game/levels/LevelSurfaces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/render/Primitives.h"
#include "game/levels/LevelSolids.h"

namespace lurk {

namespace {

constexpr float METRES_PER_REPEAT = 2.0f;

// The unit box, built once; each level box is this one scaled and moved.
const Mesh& UnitBox() {
  static const Mesh box = Primitives::MakeBox(glm::vec3(1));
  return box;
}

// Where the tiles of one side of a face of `length` metres end, as shares of the side: tiles of
// at most LIGHT_TILE, or with `centred`, whole tiles between half ones at both ends.
std::vector<float> TileBreaks(float length, bool centred) {
  std::vector<float> out{0.0f};
  if (centred && length > LIGHT_TILE) {
    for (float at = LIGHT_TILE * 0.5f; at < length - 1e-3f; at += LIGHT_TILE) out.push_back(at / length);
  } else {
    const int n = std::max(1, static_cast<int>(std::ceil(length / LIGHT_TILE - 1e-3f)));
    for (int k = 1; k < n; ++k) out.push_back(static_cast<float>(k) / static_cast<float>(n));
  }
  out.push_back(1.0f);
  return out;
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

std::vector<LevelSurface> BuildLevelSurfaces(const LevelGeometry& geometry, const LevelZones* zones) {
  struct Buffers {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
  };
  struct Key {
    int storey;
    std::string material;
    int chunkX, chunkZ;
    int room;
    bool operator<(const Key& o) const {
      return std::tie(storey, material, chunkX, chunkZ, room) < std::tie(o.storey, o.material, o.chunkX, o.chunkZ, o.room);
    }
  };
  std::map<Key, Buffers> merged;
  LevelSolids solids(geometry);
  const Mesh& unit = UnitBox();
  const auto& unitIndices = unit.indices();
  // Per group a face's tiles go to, per grid vertex of the face: its index in the buffers, or -1.
  std::map<Key, std::vector<std::int64_t>> used;
  for (const LevelBox& box : geometry.boxes) {
    const std::string material = SurfaceMaterial(box);
    const int chunkX = static_cast<int>(std::floor(box.center.x / CHUNK_SIZE));
    const int chunkZ = static_cast<int>(std::floor(box.center.z / CHUNK_SIZE));
    // The box is four vertices and six indices per face; a floor's underside is the ceiling
    // of the storey below.
    for (size_t face = 0; face * 4 < unit.vertices().size(); ++face) {
      const Vertex* corner = &unit.vertices()[face * 4];
      const bool underside = box.surface == "floor" && box.storey > 0 && corner[0].normal.y < -0.5f;
      const bool ceiling = underside || material == "ceiling";
      const Key faceKey = underside ? Key{box.storey - 1, "ceiling", chunkX, chunkZ, -1} : Key{box.storey, material, chunkX, chunkZ, -1};
      const glm::vec3 origin = box.center + corner[0].position * box.halfExtents * 2.0f;
      const glm::vec3 alongU = (corner[1].position - corner[0].position) * box.halfExtents * 2.0f;
      const glm::vec3 alongV = (corner[3].position - corner[0].position) * box.halfExtents * 2.0f;
      const glm::vec3 normal = corner[0].normal;
      // The face as a grid of tiles of LIGHT_TILE metres at most: baked light is kept per vertex.
      // On ceilings the grid is shifted half a tile, so a vertex sits right over each ceiling light.
      const std::vector<float> su = TileBreaks(glm::length(alongU), ceiling);
      const std::vector<float> sv = TileBreaks(glm::length(alongV), ceiling);
      const int nu = static_cast<int>(su.size()) - 1, nv = static_cast<int>(sv.size()) - 1;
      // A point of the face by tile coordinates (i, j), fractions within a tile included.
      const auto at = [&](float i, float j) {
        const auto share = [](const std::vector<float>& s, float t) {
          const auto k = std::min(static_cast<size_t>(t), s.size() - 2);
          return s[k] + (s[k + 1] - s[k]) * (t - static_cast<float>(k));
        };
        return origin + alongU * share(su, i) + alongV * share(sv, j);
      };
      used.clear();
      const auto vertex = [&](const Key& key, Buffers& b, int i, int j) {
        std::vector<std::int64_t>& indices = used[key];
        if (indices.empty()) indices.assign(static_cast<size_t>((nu + 1) * (nv + 1)), -1);
        std::int64_t& index = indices[static_cast<size_t>(j * (nu + 1) + i)];
        if (index < 0) {
          Vertex v;
          v.position = at(static_cast<float>(i), static_cast<float>(j));
          v.normal = normal;
          // Project onto the face's plane: the two axes the normal does not point along.
          const glm::vec3 p = v.position / METRES_PER_REPEAT;
          if (std::fabs(normal.x) > 0.5f) v.uv = {p.z, p.y};
          else if (std::fabs(normal.y) > 0.5f) v.uv = {p.x, p.z};
          else v.uv = {p.x, p.y};
          index = static_cast<std::int64_t>(b.vertices.size());
          b.vertices.push_back(v);
        }
        return static_cast<std::uint32_t>(index);
      };
      for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
          // A tile that lies against another solid all over (a floor under a wall, a wall's
          // end in the next wall) can never be seen.
          const glm::vec3 off = normal * 0.01f;
          const float fi = static_cast<float>(i), fj = static_cast<float>(j);
          if (solids.Inside(at(fi + 0.5f, fj + 0.5f) + off) && solids.Inside(at(fi + 0.02f, fj + 0.02f) + off) &&
              solids.Inside(at(fi + 0.98f, fj + 0.02f) + off) && solids.Inside(at(fi + 0.98f, fj + 0.98f) + off) &&
              solids.Inside(at(fi + 0.02f, fj + 0.98f) + off))
            continue;
          // A tile facing into a named room is drawn with that room, so what the camera cannot
          // see from where it stands is left out room by room.
          Key key = faceKey;
          if (zones != nullptr) key.room = zones->RoomAt(at(fi + 0.5f, fj + 0.5f) + normal * 0.1f);
          Buffers& b = merged[key];
          // Each tile is wound as the unit face is (its corners 0-3 are the tile's in the same order).
          const std::uint32_t tile[4] = {vertex(key, b, i, j), vertex(key, b, i + 1, j), vertex(key, b, i + 1, j + 1),
                                         vertex(key, b, i, j + 1)};
          for (size_t k = face * 6; k < face * 6 + 6; ++k) b.indices.push_back(tile[unitIndices[k] - face * 4]);
        }
      }
    }
  }
  std::vector<LevelSurface> out;
  for (auto& [key, b] : merged) {
    if (b.indices.empty()) continue;
    out.push_back({key.storey, key.material, {key.chunkX, key.chunkZ},
                   key.room >= 0 ? geometry.rooms[static_cast<size_t>(key.room)].name : std::string(),
                   std::make_shared<Mesh>(std::move(b.vertices), std::move(b.indices))});
  }
  return out;
}

}  // namespace lurk
