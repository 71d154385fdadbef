/*
 * Turns a point into a zone index through the layered grid, and answers which zones see each other
 * from a packed bit table. The table's row width follows zones.size(), so zones must be filled
 * before ClearSees, and ClearSees must run before SetSees.
 */
#include "engine/render/RoomVisibility.h"

#include <cmath>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace lurk {

RoomVisibility* RoomVisibility::Current() { return EnabledList<RoomVisibility>::Shared().First(); }

int ZoneGrid::CellAt(float x, float z) const {
  // Floor, not a bare cast: -0.5 would truncate to cell 0 and count as inside the grid.
  const int cx = static_cast<int>(std::floor((x - origin.x) / cell));
  const int cz = static_cast<int>(std::floor((z - origin.z) / cell));
  if (cx < 0 || cz < 0 || cx >= columns || cz >= rows) return -1;
  return cz * columns + cx;
}

int ZoneGrid::ZoneAt(const glm::vec3& p) const {
  const int at = CellAt(p.x, p.z);
  if (at < 0) return -1;
  for (const Layer& layer : layers) {
    // Both ends are inclusive, so a height shared by two layers goes to the earlier one.
    if (p.y < layer.yMin || p.y > layer.yMax) continue;
    return static_cast<std::size_t>(at) < layer.cells.size() ? layer.cells[static_cast<std::size_t>(at)] : -1;
  }
  return -1;
}

int RoomVisibility::ZoneAt(const glm::vec3& worldPoint) const {
  return grid.ZoneAt(transform().InverseTransformPoint(worldPoint));
}

bool RoomVisibility::Sees(int from, int to) const {
  // Each row starts on a whole word: with 70 zones a row takes 2 words, so from 1, to 3 is bit
  // 131, bit 3 of word 2.
  const std::size_t bit = static_cast<std::size_t>(from) * RowWords() * 64 + static_cast<std::size_t>(to);
  return bit / 64 < sees.size() && (sees[bit / 64] >> (bit % 64) & 1u) != 0;
}

void RoomVisibility::SetSees(int from, int to) {
  const std::size_t bit = static_cast<std::size_t>(from) * RowWords() * 64 + static_cast<std::size_t>(to);
  if (bit / 64 < sees.size()) sees[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

void RoomVisibility::ClearSees() { sees.assign(RowWords() * zones.size(), 0); }

void RoomVisibility::OnEnable() { EnabledList<RoomVisibility>::Shared().Add(this); }
void RoomVisibility::OnDisable() { EnabledList<RoomVisibility>::Shared().Remove(this); }

}  // namespace lurk
