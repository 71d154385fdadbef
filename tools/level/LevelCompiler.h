#pragma once
// Turns a floor plan and its sidecar into plain geometry: solid boxes (walls, floors,
// ceilings, lintels, sills, steps) with their surface and ground type, prefab placements and
// named markers, named rooms, and the triangles the navigation mesh is built from.
//
// The sidecar is JSON:
//   { "plan": "hospital.plan", "cell": 1, "ground": "tile",
//     "markers": { "Player Start": { "start": true },
//                  "Respawn 1": { "spawn": true },
//                  "Morgue Drawer": { "prefab": "drawer", "y": 0, "yaw": 90, "set": { ... } },
//                  "Digit 1 Place A": { "y": 0.9 } },          (an empty named object)
//   "doors": { "door_locked 1-2": { "name": "Stairwell Door", "set": { "Door.keyId": 1 } } },
//     "rooms": [ { "name": "morgue", "storey": 0, "from": [2, 3], "to": [8, 9], "ground": "tile" } ] }
// A marker symbol used in several cells makes objects "<name> 1", "<name> 2"... in reading
// order. Doors, boards and ladders drawn in the plan are named "<prefab> <storey>-<n>" (n counts
// that legend symbol in reading order); "doors" renames them and gives their "set" overrides.
// Refusals: an unknown or unused marker or door entry, a door with no wall on both sides or
// nothing to walk to, stairs with no storey above, with floor over them or arriving at a wall,
// a spawn point not reachable from the start (ladders climb both ways).
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Json.h"
#include "tools/level/FloorPlan.h"

namespace lurk {

// The top of door openings and windows, above the storey's floor. Lintels and ceilings start
// at or above it, so they never stand in the way of anyone shorter.
inline constexpr float DOOR_OPENING_HEIGHT = 2.1f;

struct LevelBox {
  glm::vec3 center{0};
  glm::vec3 halfExtents{0};
  std::string surface;  // wall, floor, ceiling, lintel, sill, step
  std::string ground;   // ground type of walkable tops (tile, wood, concrete...)
  int storey = 0;
};

struct LevelPlacement {
  std::string name;    // object name in the scene
  std::string prefab;  // empty: an empty named object
  glm::vec3 position{0};
  float yaw = 0;       // degrees
  JsonValue overrides; // the "set" object for the prefab, or null
  bool start = false;
  bool spawn = false;
  int storey = 0;
  std::string source;  // "file:line:column" of what placed it (the sidecar entry or the plan cell)
  bool fromCell = false;  // a door, boards or ladder drawn in the plan
};

struct LevelRoom {
  std::string name;
  int storey = 0;
  glm::vec3 min{0}, max{0};
  std::string ground;
};

struct LevelGeometry {
  float cell = 1;
  std::vector<LevelBox> boxes;
  std::vector<LevelPlacement> placements;
  std::vector<LevelRoom> rooms;

  // Every solid as triangles (12 per box), for the navigation mesh and for meshes. Without
  // `overhead`, lintels and ceilings are left out (they matter only to walkers taller than
  // DOOR_OPENING_HEIGHT).
  void Triangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices, bool overhead = true) const;
  const LevelRoom* RoomAt(const glm::vec3& point) const;
  const LevelPlacement* Find(const std::string& name) const;
};

struct LevelSource {
  std::string sidecarFile;
  std::string sidecarText;
  std::string planFile;
  std::string planText;
};

// Reads <directory>/level.json and the plan it names.
bool ReadLevelSource(const std::string& directory, LevelSource& out, std::string& error);
bool CompileLevel(const LevelSource& source, LevelGeometry& out, std::string& error);

}  // namespace lurk
