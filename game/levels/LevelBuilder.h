#pragma once
// Builds a level plan (content/levels/<level>/) into the scene under its own object: merged
// meshes per storey and material, box colliders on "Default", the navigation mesh's input and
// surface, and one object per placement (a prefab instance with its overrides, or an empty
// named object) at its position and yaw.
//
// A scene file builds while it loads (the "level" field is read, then the build runs once every
// object of the file exists), so a bad plan, sidecar or prefab refuses the whole scene with
// "file:line:column: why" and nothing of it goes live. Objects of the scene file may refer to
// built ones by path ("Hospital/Placements/Player Start").
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "tools/level/LevelCompiler.h"

namespace lurk {

class LevelBuilder : public Behaviour {
 public:
  // Placements are network objects from this id on, one per placement in the plan's order.
  static constexpr uint64_t PLACEMENT_NETWORK_IDS = 1000;

  std::string level;         // a folder name under <content>/levels/
  float agentRadius = 0.3f;  // the navigation mesh's agent: it must pass a one-metre doorway
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float cellSize = 0.1f;  // navigation voxels: fine enough for stairs in two-metre stairwells

  // Compiles and builds `level`; on failure nothing is added and `error` says where and why.
  bool Build(std::string& error);
  bool built() const { return _built; }
  const LevelGeometry& geometry() const { return _geometry; }
  // The named room holding a point (in this object's space), or null.
  const LevelRoom* RoomAt(const glm::vec3& point) const { return _geometry.RoomAt(point); }
  const LevelRoom* Room(const std::string& name) const;
  // The ground type of the floor or step whose top lies at a world point ("" off the level's floors).
  std::string GroundAt(const glm::vec3& worldPoint) const;

 private:
  LevelGeometry _geometry;
  bool _built = false;
};

}  // namespace lurk
