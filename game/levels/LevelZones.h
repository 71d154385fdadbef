#pragma once
// The level cut into zones for drawing only what the camera can see: each named room is a zone,
// and every other open stretch (a doorway, a landing, a bit of corridor no room names) is one
// too. A zone sees another when a line of sight at eye height joins them through the openings
// of the plan (doors count as open: they open), or through a stairwell or a hole in a floor
// into the storey above or below. A point inside a solid is in no zone.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/RoomVisibility.h"
#include "game/levels/LevelSolids.h"
#include "tools/level/LevelCompiler.h"

namespace lurk {

struct LevelZones {
  ZoneGrid grid;
  std::vector<Bounds> boxes;       // what lies in each zone (its surfaces, its furniture)
  std::vector<std::string> names;  // the room's name, or empty
  std::vector<std::uint8_t> sees;  // zones x zones: sees[a * n + b]

  bool Sees(std::size_t a, std::size_t b) const { return sees[a * boxes.size() + b] != 0; }
  // The named room (its index in the geometry's rooms) whose zone holds a point, or -1.
  int RoomAt(const glm::vec3& point) const;
  std::vector<int> rooms;  // per zone: its index in the geometry's rooms, or -1
};

LevelZones BuildLevelZones(const LevelGeometry& geometry, LevelSolids& solids);

}  // namespace lurk
