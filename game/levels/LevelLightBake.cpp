/*
 * Works out static light for each vertex of the level's surface meshes, and for single points
 * where objects stand, by casting segments against the solid boxes. A bake first hashes its input
 * into a key that names a cache file; a file that matches is read back, otherwise every surface is
 * baked and the result written out. Either way the light then moves into the meshes. Surfaces and
 * probes share one fall-off and one split into direct and bounced light, so an object matches the
 * floor it stands on.
 */
#include "game/levels/LevelLightBake.h"

#include "game/levels/LevelSolids.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include <glm/geometric.hpp>

namespace lurk {

namespace {

// Raised whenever what a bake computes changes, so older cache files are not read.
constexpr std::uint32_t BAKE_FORMAT = 2;
constexpr char BAKE_MAGIC[8] = {'L', 'U', 'R', 'K', 'B', 'A', 'K', 'E'};
constexpr float SURFACE_OFFSET = 0.02f;   // rays start this far off the surface
constexpr float OCCLUSION_REACH = 1.0f;   // metres within which solids shut out ambient light
constexpr int OCCLUSION_RAYS = 16;
constexpr float OCCLUSION_STRENGTH = 0.8f;  // a fully shut-in vertex keeps a fifth of its ambient
// Baked light is also dimmed a little in corners: it stands for the light that would bounce there.
constexpr float CORNER_DIMMING = 0.35f;
constexpr float BOUNCE = 0.5f;
constexpr float BOUNCE_REACH = 1.75f;  // times the light's range

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void Float(float f) { Bytes(&f, sizeof f); }
  void Vec(const glm::vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
  }
  void Text(const std::string& s) {
    // The length goes in first, so that "ab" followed by "c" does not hash like "a" followed by
    // "bc".
    const std::uint64_t n = s.size();
    Bytes(&n, sizeof n);
    Bytes(s.data(), s.size());
  }
};

// The same fall-off as the renderer's point lights.
float Falloff(float distance, float range) {
  // The floor on the range keeps a light of range 0 from dividing by zero. At half the range t is
  // 0.5 and the result 0.75 * 0.75 = 0.5625; from the full range on it is 0.
  const float t = std::clamp(distance / std::max(range, 1e-4f), 0.0f, 1.0f);
  const float f = 1.0f - t * t;
  return f * f;
}

// What one light gives a point: straight from it when facing it, and bounced from all round.
struct LightShare {
  float direct = 0.0f, bounced = 0.0f;
};

// Splits the intensity by BOUNCE. For intensity 1 and range 10 at 5 m, direct is 0.5 * 0.5625 =
// 0.28, while bounced falls off over 17.5 m and still gives 0.42. Past 10 m only the bounced part
// is left, which is why callers cut lights off at range * BOUNCE_REACH and not at the range.
LightShare ShareOf(const BakeLight& l, float distance) {
  return {(1.0f - BOUNCE) * Falloff(distance, l.range) * l.intensity,
          BOUNCE * Falloff(distance, l.range * BOUNCE_REACH) * l.intensity};
}

// Evenly spread directions over the hemisphere round +Z, denser towards the pole (cosine-weighted).
std::vector<glm::vec3> HemisphereDirections() {
  std::vector<glm::vec3> out;
  const float golden = 2.39996323f;
  for (int i = 0; i < OCCLUSION_RAYS; ++i) {
    // The square root spreads the points evenly over the unit disc; lifting them onto the
    // hemisphere gives the cosine weighting. Ray 0 has r = 0.18 and z = 0.98, ray 15 the reverse.
    const float r = std::sqrt((static_cast<float>(i) + 0.5f) / OCCLUSION_RAYS);
    const float a = golden * static_cast<float>(i);
    out.push_back({r * std::cos(a), r * std::sin(a), std::sqrt(std::max(0.0f, 1.0f - r * r))});
  }
  return out;
}

// Returns how open a point is, from 1 (no ray meets a solid) down to 0.2 (all are stopped at
// once). A ray stopped after a quarter of its metre adds 0.75 to the shut sum.
float Occlusion(LevelSolids& grid, const glm::vec3& at, const glm::vec3& normal, const std::vector<glm::vec3>& directions) {
  // The helper must not be parallel to the normal: on floors and ceilings a cross product with the
  // Y axis would be zero and could not be normalised.
  const glm::vec3 helper = std::fabs(normal.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 tangent = glm::normalize(glm::cross(helper, normal));
  const glm::vec3 bitangent = glm::cross(normal, tangent);
  float shut = 0.0f;
  for (const glm::vec3& d : directions) {
    const glm::vec3 dir = tangent * d.x + bitangent * d.y + normal * d.z;
    // A solid close by shuts out more than one at the edge of the reach.
    shut += 1.0f - grid.FreeShare(at, at + dir * OCCLUSION_REACH);
  }
  return 1.0f - OCCLUSION_STRENGTH * shut / static_cast<float>(directions.size());
}

// Boxes, lights and surfaces are hashed in the order given, so the same lights in another order
// make another key. A new input that changes the baked values has to be added here, or old cache
// files would still match.
std::uint64_t BakeKey(const LevelGeometry& geometry, const std::vector<BakeLight>& lights,
                      const std::vector<LevelSurface>& surfaces) {
  Fnv f;
  f.Bytes(&BAKE_FORMAT, sizeof BAKE_FORMAT);
  f.Float(LIGHT_TILE);
  for (const LevelBox& b : geometry.boxes) {
    f.Vec(b.center);
    f.Vec(b.halfExtents);
  }
  for (const BakeLight& l : lights) {
    f.Vec(l.position);
    f.Vec(l.color);
    f.Float(l.intensity);
    f.Float(l.range);
    f.Text(l.group);
  }
  for (const LevelSurface& s : surfaces) {
    f.Text(s.material);
    const std::uint64_t n = s.mesh->vertices().size();
    f.Bytes(&n, sizeof n);
  }
  return f.h;
}

struct BakedSurface {
  std::vector<VertexLight> light;
  BakedGroups groups;
};

// Fills one VertexLight per vertex, in the mesh's own order: x, y and z hold the light of up to
// three groups, w the openness.
BakedSurface BakeSurface(const Mesh& mesh, const std::vector<BakeLight>& lights, LevelSolids& grid,
                         const std::vector<glm::vec3>& directions) {
  BakedSurface out;
  // The groups whose lights reach the mesh, in order of name: its three channels.
  std::map<std::string, float> reaching;
  const Bounds& bounds = mesh.bounds();
  for (const BakeLight& l : lights) {
    const float reach = l.range * BOUNCE_REACH;
    // The test uses the bounced reach, the farther of the two, measured to the mesh's bounds. The
    // map keeps one entry per group however many of its lights reach.
    if (bounds.SqrDistance(l.position) < reach * reach) reaching.emplace(l.group, 0.0f);
  }
  for (auto& [name, total] : reaching) {
    if (out.groups.names.size() == 3) break;
    for (const BakeLight& l : lights) {
      // Sums every light of the group, also those too far from this mesh, so the total describes
      // the group as a whole and is the same on each mesh it reaches.
      if (l.group == name) total += l.intensity;
    }
    out.groups.names.push_back(name);
    out.groups.bakedIntensity.push_back(total);
  }
  out.light.resize(mesh.vertices().size());
  for (std::size_t v = 0; v < mesh.vertices().size(); ++v) {
    const Vertex& vertex = mesh.vertices()[v];
    const glm::vec3 n = glm::normalize(vertex.normal);
    const glm::vec3 at = vertex.position + n * SURFACE_OFFSET;
    const float open = Occlusion(grid, at, n, directions);
    glm::vec4 baked(0.0f, 0.0f, 0.0f, open);
    for (const BakeLight& l : lights) {
      const glm::vec3 toLight = l.position - at;
      const float d = glm::length(toLight);
      // The lower limit avoids dividing by a zero distance further down. The cheap tests come
      // before Blocked, which has to search the grid.
      if (d >= l.range * BOUNCE_REACH || d < 1e-4f) continue;
      const auto slot = std::find(out.groups.names.begin(), out.groups.names.end(), l.group);
      // Lights of a group beyond the first three have no channel and are skipped. A blocked light
      // loses its bounced share too, so light does not leak through walls.
      if (slot == out.groups.names.end() || grid.Blocked(at, l.position)) continue;
      // Direct light as the renderer's Lambert term, plus a share for the light that bounces
      // round the room off its other surfaces: it reaches faces the light does not face, and
      // farther than the light itself.
      const LightShare share = ShareOf(l, d);
      baked[static_cast<int>(slot - out.groups.names.begin())] +=
          share.direct * std::max(glm::dot(n, toLight / d), 0.0f) + share.bounced;
    }
    // Dividing by OCCLUSION_STRENGTH brings 1 - open back to 0-1. With open = 0.2 the factor is 1
    // - 0.35 * 0.8 / 0.8 = 0.65; with open = 1 it is 1. The openness in w is left as it is.
    const float corner = 1.0f - CORNER_DIMMING * (1.0f - open) / OCCLUSION_STRENGTH;
    for (int k = 0; k < 3; ++k) baked[k] *= corner;
    out.light[v].light = baked;
  }
  return out;
}

// Appends the value's bytes as they lie in memory, so it suits only plain types, and ReadCache
// must read them back in the same order and with the same types.
template <class T>
void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads values off the front of a buffer it does not own, so the string must outlive it. The
// position never passes the end, which keeps the unsigned subtraction in the checks from wrapping
// round.
class Reader {
 public:
  explicit Reader(const std::string& data) : _data(data) {}
  template <class T>
  bool Get(T& value) {
    if (_data.size() - _at < sizeof value) return false;
    // Copied and not cast, since names of any length come before the numbers and leave them
    // unaligned.
    std::memcpy(&value, _data.data() + _at, sizeof value);
    _at += sizeof value;
    return true;
  }
  bool Bytes(void* to, std::size_t n) {
    if (_data.size() - _at < n) return false;
    std::memcpy(to, _data.data() + _at, n);
    _at += n;
    return true;
  }
  bool done() const { return _at == _data.size(); }

 private:
  const std::string& _data;
  std::size_t _at = 0;
};

// Returns true only if the whole file fits this key and these surfaces. On false, `out` may be
// partly filled, so the caller has to clear it before baking.
bool ReadCache(const std::filesystem::path& file, std::uint64_t key, const std::vector<LevelSurface>& surfaces,
               std::vector<BakedSurface>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reader r(data);
  char magic[8];
  std::uint64_t storedKey = 0, count = 0;
  if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, BAKE_MAGIC, sizeof magic) != 0 || !r.Get(storedKey) ||
      storedKey != key || !r.Get(count) || count != surfaces.size())
    return false;
  out.assign(surfaces.size(), {});
  for (std::size_t s = 0; s < surfaces.size(); ++s) {
    std::uint64_t vertices = 0, groups = 0;
    // Counts are checked before anything is sized by them: the vertices against the mesh they will
    // light, the groups against the three channels.
    if (!r.Get(vertices) || vertices != surfaces[s].mesh->vertices().size() || !r.Get(groups) || groups > 3) return false;
    for (std::uint64_t g = 0; g < groups; ++g) {
      std::uint64_t length = 0;
      float total = 0.0f;
      if (!r.Get(length) || length > 256) return false;
      std::string name(length, '\0');
      if (!r.Bytes(name.data(), length) || !r.Get(total)) return false;
      out[s].groups.names.push_back(std::move(name));
      out[s].groups.bakedIntensity.push_back(total);
    }
    out[s].light.resize(vertices);
    if (!r.Bytes(out[s].light.data(), vertices * sizeof(VertexLight))) return false;
  }
  // Bytes left over mean the file is not the one expected, so it is refused as well.
  return r.done();
}

void WriteCache(const std::filesystem::path& file, std::uint64_t key, const std::vector<BakedSurface>& baked) {
  std::string data(BAKE_MAGIC, sizeof BAKE_MAGIC);
  Put(data, key);
  Put(data, static_cast<std::uint64_t>(baked.size()));
  for (const BakedSurface& s : baked) {
    Put(data, static_cast<std::uint64_t>(s.light.size()));
    Put(data, static_cast<std::uint64_t>(s.groups.names.size()));
    for (std::size_t g = 0; g < s.groups.names.size(); ++g) {
      Put(data, static_cast<std::uint64_t>(s.groups.names[g].size()));
      data += s.groups.names[g];
      Put(data, s.groups.bakedIntensity[g]);
    }
    data.append(reinterpret_cast<const char*>(s.light.data()), s.light.size() * sizeof(VertexLight));
  }
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  // Written aside and moved in, so a reader never sees half a file.
  const std::filesystem::path partial = file.string() + ".partial";
  {
    // The stream lives in its own block so that it is flushed and closed before the rename.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) return;
  }
  std::filesystem::rename(partial, file, ignored);
  if (ignored) std::filesystem::remove(partial, ignored);
}

}  // namespace

// The meshes are changed only in the last loop, which needs one baked entry per surface in the
// same order, whether read or baked.
LightBakeOutcome BakeLevelLight(const LevelGeometry& geometry, const std::vector<BakeLight>& lights,
                                std::vector<LevelSurface>& surfaces, const std::filesystem::path& cacheDirectory) {
  LightBakeOutcome outcome;
  const std::uint64_t key = BakeKey(geometry, lights, surfaces);
  char name[40];
  std::snprintf(name, sizeof name, "light-%016llx.bake", static_cast<unsigned long long>(key));
  const std::filesystem::path file = cacheDirectory.empty() ? std::filesystem::path() : cacheDirectory / name;
  std::vector<BakedSurface> baked;
  outcome.fromCache = !file.empty() && ReadCache(file, key, surfaces, baked);
  if (!outcome.fromCache) {
    // The grid and the ray directions are needed only for a fresh bake, so a cache hit skips them.
    LevelSolids grid(geometry);
    const std::vector<glm::vec3> directions = HemisphereDirections();
    baked.clear();
    for (const LevelSurface& s : surfaces) baked.push_back(BakeSurface(*s.mesh, lights, grid, directions));
    if (!file.empty()) WriteCache(file, key, baked);
  }
  for (std::size_t s = 0; s < surfaces.size(); ++s) {
    // Counted before the move below, which gives the vector's contents away.
    outcome.vertices += baked[s].light.size();
    surfaces[s].mesh->SetBakedLight(std::move(baked[s].light), std::move(baked[s].groups));
  }
  return outcome;
}

std::filesystem::path LightBakeCacheDirectory() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative path is passed over and HOME is tried instead. The empty path at the end makes
  // BakeLevelLight work without a cache.
  if (cache != nullptr && cache[0] == '/') return std::filesystem::path(cache) / "lurk";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".cache" / "lurk";
  return {};
}

// Unlike a surface, a point has no normal: the direct light is summed in full and its direction
// kept apart. A point inside a solid counts as blocked from every light and gets an unbaked probe.
LightProbe BakeLightProbe(LevelSolids& solids, const std::vector<BakeLight>& lights, const glm::vec3& at) {
  struct Group {
    float total = 0.0f;  // the group's intensity in all
    LightShare reach;
  };
  std::map<std::string, Group> groups;
  glm::vec3 towards(0.0f);
  for (const BakeLight& l : lights) {
    Group& g = groups[l.group];
    // Added before the light can be skipped, so the total covers the whole group, as on the
    // surfaces.
    g.total += l.intensity;
    const glm::vec3 toLight = l.position - at;
    const float d = glm::length(toLight);
    if (d >= l.range * BOUNCE_REACH || d < 1e-4f || solids.Blocked(at, l.position)) continue;
    const LightShare share = ShareOf(l, d);
    g.reach.direct += share.direct;
    g.reach.bounced += share.bounced;
    towards += toLight / d * share.direct;
  }
  std::vector<std::pair<std::string, Group>> reaching;
  for (const auto& [name, g] : groups) {
    if (g.reach.direct + g.reach.bounced > 0.0f) reaching.emplace_back(name, g);
  }
  std::sort(reaching.begin(), reaching.end(), [](const auto& a, const auto& b) {
    return a.second.reach.direct + a.second.reach.bounced > b.second.reach.direct + b.second.reach.bounced;
  });
  LightProbe probe;
  float direct = 0.0f, all = 0.0f;
  for (std::size_t k = 0; k < reaching.size() && k < 3; ++k) {
    const Group& g = reaching[k].second;
    probe.groups.names.push_back(reaching[k].first);
    probe.groups.bakedIntensity.push_back(g.total);
    probe.share[static_cast<int>(k)] = g.reach.direct + g.reach.bounced;
    direct += g.reach.direct;
    all += g.reach.direct + g.reach.bounced;
  }
  probe.baked = !probe.groups.names.empty();
  // Lights from opposite sides can cancel out, and bounced light alone adds no direction; the
  // probe then keeps its default direction, as a zero vector cannot be normalised.
  if (glm::length(towards) > 1e-6f) probe.direction = glm::normalize(towards);
  // Only the groups kept count here. With 0.28 direct and 0.42 bounced the share is 0.28 / 0.70 =
  // 0.4.
  probe.directShare = all > 0.0f ? direct / all : 0.0f;
  return probe;
}

}  // namespace lurk
