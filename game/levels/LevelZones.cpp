#include "game/levels/LevelZones.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace lurk {

namespace {

constexpr float ZONE_EYE_HEIGHT = 1.6f;      // sight lines run this high over a storey's floor
constexpr float ZONE_WALL_REACH = 0.75f;     // a zone's box takes this much of its walls
constexpr float ZONE_SLAB_REACH = 0.1f;      // ... and of its floor and ceiling
constexpr float SIGHT_STEP = 0.5f;           // a sight line is checked every this many cells
constexpr float SIGHT_SOURCE_OFFSET = 0.4f;  // sight lines leave from a cell's centre and near its sides

struct StoreyLevel {
  int storey;
  float elevation, height;
};

std::vector<StoreyLevel> Storeys(const LevelGeometry& g) {
  std::map<int, StoreyLevel> found;
  for (const LevelRoom& r : g.rooms) found[r.storey] = {r.storey, r.min.y, r.max.y - r.min.y};
  for (const LevelBox& b : g.boxes) {
    if (found.count(b.storey) != 0 || b.surface != "floor") continue;
    found[b.storey] = {b.storey, b.center.y + b.halfExtents.y, 3.0f};
  }
  std::vector<StoreyLevel> out;
  for (const auto& [storey, level] : found) out.push_back(level);
  std::sort(out.begin(), out.end(), [](const StoreyLevel& a, const StoreyLevel& b) { return a.elevation < b.elevation; });
  return out;
}

class ZoneBuilder {
 public:
  ZoneBuilder(const LevelGeometry& g, LevelSolids& solids) : _g(g), _solids(solids), _storeys(Storeys(g)) {}

  LevelZones Build() {
    MakeGrid();
    for (std::size_t k = 0; k < _storeys.size(); ++k) AssignLayer(k);
    const std::size_t n = _out.boxes.size();
    _out.sees.assign(n * n, 0);
    for (std::size_t z = 0; z < n; ++z) _out.sees[z * n + z] = 1;
    for (std::size_t k = 0; k < _storeys.size(); ++k) SightWithin(k);
    for (std::size_t k = 0; k + 1 < _storeys.size(); ++k) SightBetween(k);
    // A camera inside a solid (a wall cell a room's rectangle takes in, a high step) sees out of
    // it into anything: it stands in no zone, so everything is drawn.
    for (std::size_t k = 0; k < _storeys.size(); ++k) {
      std::vector<std::int32_t>& cells = _out.grid.layers[k].cells;
      for (std::size_t c = 0; c < cells.size(); ++c)
        if (_open[k][c] == 0) cells[c] = -1;
    }
    return std::move(_out);
  }

 private:
  glm::vec3 CellCentre(int cell, std::size_t layer) const {
    const ZoneGrid& grid = _out.grid;
    return {grid.origin.x + (static_cast<float>(cell % grid.columns) + 0.5f) * grid.cell,
            _storeys[layer].elevation + ZONE_EYE_HEIGHT,
            grid.origin.z + (static_cast<float>(cell / grid.columns) + 0.5f) * grid.cell};
  }

  void MakeGrid() {
    ZoneGrid& grid = _out.grid;
    grid.cell = _g.cell > 0 ? _g.cell : 1.0f;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const LevelBox& b : _g.boxes) {
      lo = glm::min(lo, b.center - b.halfExtents);
      hi = glm::max(hi, b.center + b.halfExtents);
    }
    if (_g.boxes.empty()) lo = hi = glm::vec3(0.0f);
    grid.origin = {std::floor(lo.x / grid.cell) * grid.cell, 0.0f, std::floor(lo.z / grid.cell) * grid.cell};
    grid.columns = static_cast<int>(std::ceil((hi.x - grid.origin.x) / grid.cell));
    grid.rows = static_cast<int>(std::ceil((hi.z - grid.origin.z) / grid.cell));
    const std::size_t cells = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
    for (std::size_t k = 0; k < _storeys.size(); ++k) {
      ZoneGrid::Layer layer;
      layer.yMin = k == 0 ? _storeys[k].elevation - 0.5f : _storeys[k].elevation;
      layer.yMax = k + 1 < _storeys.size() ? _storeys[k + 1].elevation : _storeys[k].elevation + _storeys[k].height + 0.5f;
      layer.cells.assign(cells, -1);
      grid.layers.push_back(std::move(layer));
      _open.emplace_back(cells, 0);
    }
  }

  int NewZone(std::size_t layer, int room) {
    const StoreyLevel& s = _storeys[layer];
    Bounds empty;
    empty.center = glm::vec3(0.0f, s.elevation + s.height * 0.5f, 0.0f);
    _out.boxes.push_back(empty);
    _zoneMin.emplace_back(1e9f, s.elevation - ZONE_SLAB_REACH, 1e9f);
    _zoneMax.emplace_back(-1e9f, s.elevation + s.height + ZONE_SLAB_REACH, -1e9f);
    _out.names.push_back(room >= 0 ? _g.rooms[static_cast<std::size_t>(room)].name : std::string());
    _out.rooms.push_back(room);
    _layerOf.push_back(layer);
    return static_cast<int>(_out.boxes.size() - 1);
  }

  void AddCell(int zone, int cell, std::size_t layer) {
    _out.grid.layers[layer].cells[static_cast<std::size_t>(cell)] = zone;
    const glm::vec3 c = CellCentre(cell, layer);
    const float half = _out.grid.cell * 0.5f + ZONE_WALL_REACH;
    glm::vec3& lo = _zoneMin[static_cast<std::size_t>(zone)];
    glm::vec3& hi = _zoneMax[static_cast<std::size_t>(zone)];
    lo.x = std::min(lo.x, c.x - half);
    lo.z = std::min(lo.z, c.z - half);
    hi.x = std::max(hi.x, c.x + half);
    hi.z = std::max(hi.z, c.z + half);
    _out.boxes[static_cast<std::size_t>(zone)] = Bounds::FromMinMax(lo, hi);
  }

  // The named rooms' cells first, then every other open stretch as a zone of its own. A cell is
  // open when eye height is free there and it has a floor (or open space) under it.
  void AssignLayer(std::size_t k) {
    const ZoneGrid& grid = _out.grid;
    std::vector<std::int32_t>& cells = _out.grid.layers[k].cells;
    std::vector<std::uint8_t>& open = _open[k];
    const StoreyLevel& s = _storeys[k];
    std::vector<std::uint8_t> inRoom(cells.size(), 0);
    for (std::size_t r = 0; r < _g.rooms.size(); ++r) {
      const LevelRoom& room = _g.rooms[r];
      if (room.storey != s.storey) continue;
      int zone = -1;
      for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
        const glm::vec3 c = CellCentre(cell, k);
        if (c.x < room.min.x || c.x > room.max.x || c.z < room.min.z || c.z > room.max.z) continue;
        if (zone < 0) zone = NewZone(k, static_cast<int>(r));
        AddCell(zone, cell, k);
        inRoom[static_cast<std::size_t>(cell)] = 1;
      }
    }
    for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
      const glm::vec3 eye = CellCentre(cell, k);
      if (_solids.Inside(eye)) continue;
      const bool floor = _solids.Blocked(eye, eye - glm::vec3(0.0f, ZONE_EYE_HEIGHT + 0.3f, 0.0f));
      const bool openBelow = k > 0 && _open[k - 1][static_cast<std::size_t>(cell)] != 0;
      if (inRoom[static_cast<std::size_t>(cell)] != 0 || floor || openBelow) open[static_cast<std::size_t>(cell)] = 1;
    }
    for (int start = 0; start < static_cast<int>(cells.size()); ++start) {
      if (open[static_cast<std::size_t>(start)] == 0 || cells[static_cast<std::size_t>(start)] >= 0) continue;
      const int zone = NewZone(k, -1);
      std::deque<int> todo{start};
      AddCell(zone, start, k);
      while (!todo.empty()) {
        const int at = todo.front();
        todo.pop_front();
        const int x = at % grid.columns, z = at / grid.columns;
        const int next[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
        for (const auto& n : next) {
          if (n[0] < 0 || n[1] < 0 || n[0] >= grid.columns || n[1] >= grid.rows) continue;
          const int c = n[1] * grid.columns + n[0];
          if (open[static_cast<std::size_t>(c)] == 0 || cells[static_cast<std::size_t>(c)] >= 0) continue;
          AddCell(zone, c, k);
          todo.push_back(c);
        }
      }
    }
  }

  // Free at eye height all along (checked every half cell, so a line may slip between two
  // walls that only touch at a corner: it errs on the side of seeing).
  bool SightLine(const std::vector<std::uint8_t>& open, float ax, float az, float bx, float bz) const {
    const ZoneGrid& grid = _out.grid;
    const float inv = 1.0f / grid.cell;
    ax = (ax - grid.origin.x) * inv, az = (az - grid.origin.z) * inv;
    bx = (bx - grid.origin.x) * inv, bz = (bz - grid.origin.z) * inv;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(bx - ax, bz - az) / SIGHT_STEP)));
    const float dx = (bx - ax) / static_cast<float>(steps), dz = (bz - az) / static_cast<float>(steps);
    for (int i = 0; i <= steps; ++i) {
      const float x = ax + dx * static_cast<float>(i), z = az + dz * static_cast<float>(i);
      if (x < 0 || z < 0) return false;
      const int cx = static_cast<int>(x), cz = static_cast<int>(z);
      if (cx >= grid.columns || cz >= grid.rows || open[static_cast<std::size_t>(cz * grid.columns + cx)] == 0) return false;
    }
    return true;
  }

  // Zone to zone on one storey. A sight line from one zone into another leaves the one and
  // enters the other through cells next to an open cell of some other zone (its openings), so
  // lines run between those: from a cell's centre or either side of it to the other zone's
  // opening cells' centres.
  void SightWithin(std::size_t k) {
    const ZoneGrid& grid = _out.grid;
    const std::vector<std::int32_t>& cells = grid.layers[k].cells;
    const std::vector<std::uint8_t>& open = _open[k];
    std::map<int, std::vector<int>> edges;
    for (int cell = 0; cell < static_cast<int>(cells.size()); ++cell) {
      const int zone = cells[static_cast<std::size_t>(cell)];
      if (zone < 0 || open[static_cast<std::size_t>(cell)] == 0) continue;
      const int x = cell % grid.columns, z = cell / grid.columns;
      bool opening = false;
      for (int dz = -1; dz <= 1 && !opening; ++dz) {
        for (int dx = -1; dx <= 1 && !opening; ++dx) {
          const int nx = x + dx, nz = z + dz;
          if (nx < 0 || nz < 0 || nx >= grid.columns || nz >= grid.rows) continue;
          const auto c = static_cast<std::size_t>(nz * grid.columns + nx);
          opening = open[c] != 0 && cells[c] >= 0 && cells[c] != zone;
        }
      }
      if (opening) edges[zone].push_back(cell);
    }
    const std::size_t n = _out.boxes.size();
    const float o = SIGHT_SOURCE_OFFSET * grid.cell;
    for (auto a = edges.begin(); a != edges.end(); ++a) {
      for (auto b = std::next(a); b != edges.end(); ++b) {
        const auto za = static_cast<std::size_t>(a->first), zb = static_cast<std::size_t>(b->first);
        bool seen = false;
        for (std::size_t i = 0; i < a->second.size() && !seen; ++i) {
          const glm::vec3 from = CellCentre(a->second[i], k);
          for (std::size_t j = 0; j < b->second.size() && !seen; ++j) {
            const glm::vec3 to = CellCentre(b->second[j], k);
            // The centre and both sides of the source cell across the line's direction.
            glm::vec2 side(to.z - from.z, from.x - to.x);
            side *= o / std::max(glm::length(side), 1e-6f);
            seen = SightLine(_open[k], from.x, from.z, to.x, to.z) ||
                   SightLine(_open[k], from.x + side.x, from.z + side.y, to.x, to.z) ||
                   SightLine(_open[k], from.x - side.x, from.z - side.y, to.x, to.z);
          }
        }
        if (seen) _out.sees[za * n + zb] = _out.sees[zb * n + za] = 1;
      }
    }
  }

  // Through a stairwell or a hole: a zone joined to a zone of the storey above (free upwards in
  // a cell both hold) lets whatever sees the one see whatever the other sees.
  void SightBetween(std::size_t k) {
    const std::vector<std::int32_t>& below = _out.grid.layers[k].cells;
    const std::vector<std::int32_t>& above = _out.grid.layers[k + 1].cells;
    const float up = _storeys[k + 1].elevation + 1.0f;
    std::vector<std::pair<int, int>> joins;
    for (int cell = 0; cell < static_cast<int>(below.size()); ++cell) {
      const int a = below[static_cast<std::size_t>(cell)], b = above[static_cast<std::size_t>(cell)];
      if (a < 0 || b < 0 || std::find(joins.begin(), joins.end(), std::make_pair(a, b)) != joins.end()) continue;
      const glm::vec3 eye = CellCentre(cell, k);
      const glm::vec3 top(eye.x, up, eye.z);
      if (!_solids.Blocked(eye, top) || !_solids.Blocked(eye + glm::vec3(0.0f, 1.0f, 0.0f), top)) joins.emplace_back(a, b);
    }
    const std::size_t n = _out.boxes.size();
    for (const auto& [low, high] : joins) {
      for (std::size_t a = 0; a < n; ++a) {
        if (_layerOf[a] != k || !_out.Sees(a, static_cast<std::size_t>(low))) continue;
        for (std::size_t b = 0; b < n; ++b) {
          if (_layerOf[b] != k + 1 || !_out.Sees(static_cast<std::size_t>(high), b)) continue;
          _out.sees[a * n + b] = _out.sees[b * n + a] = 1;
        }
      }
    }
  }

  const LevelGeometry& _g;
  LevelSolids& _solids;
  std::vector<StoreyLevel> _storeys;
  LevelZones _out;
  std::vector<std::vector<std::uint8_t>> _open;  // per layer and cell
  std::vector<glm::vec3> _zoneMin, _zoneMax;
  std::vector<std::size_t> _layerOf;
};

}  // namespace

int LevelZones::RoomAt(const glm::vec3& point) const {
  const int zone = grid.ZoneAt(point);
  return zone < 0 ? -1 : rooms[static_cast<std::size_t>(zone)];
}

LevelZones BuildLevelZones(const LevelGeometry& geometry, LevelSolids& solids) {
  return ZoneBuilder(geometry, solids).Build();
}

}  // namespace lurk
