#pragma once
// The bot's map of the building: the navigation mesh between doorways, and the doorways
// themselves as steps from one side to the other. Shut doors cut their doorway out of the
// mesh, so a path on the mesh alone stops at every shut door; over this graph a route runs
// through them, and the bot opens each door it comes to.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"

namespace lurk {

class GameObject;

class DoorGraph {
 public:
  static constexpr int NO_DOOR = -1;

  // One step of a route: walk to `point`; through door `door` when it is not NO_DOOR.
  struct Leg {
    glm::vec3 point{0};
    int door = NO_DOOR;
  };

  struct Doorway {
    Handle<GameObject> door;
    glm::vec3 centre{0};
    glm::vec3 side[2];
    float blockedUntil = 0;  // a door that did not open is left out of routes until then
    bool boards = false;     // nailed shut: passable once its planks are off (or with a crowbar to take them off)
  };

  // The doorways (root objects tagged "Door") and the mesh paths between their sides.
  void Build();
  bool built() const { return _built; }

  // The cheapest way from `from` to `to`; its length, or -1 when there is none.
  float Route(const glm::vec3& from, const glm::vec3& to, float now, std::vector<Leg>* legs) const;
  // Many targets from one place at once: the costs, -1 for the unreachable ones.
  std::vector<float> Costs(const glm::vec3& from, const std::vector<glm::vec3>& targets, float now) const;

  Doorway& doorway(int index) { return _doorways[static_cast<size_t>(index)]; }
  const std::vector<Doorway>& doorways() const { return _doorways; }
  void Unblock();
  // Whether routes may go through boarded doorways (the crowbar is at hand).
  void SetPrying(bool prying) { _prying = prying; }
  // A boarded doorway whose planks are all off: its leaf is a door like any other.
  static bool Cleared(const Doorway& way);
  // A place the body could not get past although the mesh goes on: routes keep off it.
  void AddBlockedSpot(const glm::vec3& at) { _barriers.push_back(at); }
  // Forgets those places (a door that was swinging may have been all there was).
  void ForgetBlockedSpots() { _barriers.resize(_boards); }

 private:
  struct Edge {
    int to;
    float cost;
    std::vector<glm::vec3> corners;  // the mesh path, checked against spots found blocked later
  };
  // Shortest costs from `from` to every node, with the previous node of each.
  void Spread(const glm::vec3& from, float now, std::vector<float>& cost, std::vector<int>& previous) const;
  float Finish(const glm::vec3& to, const std::vector<float>& cost, int& last) const;
  // The length of a mesh path that passes no boarded doorway; -1 when there is none.
  float PathLength(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners = nullptr) const;
  bool CrossesBarrier(const std::vector<glm::vec3>& corners) const;

  std::vector<Doorway> _doorways;
  bool Passable(const Doorway& way, float now) const;
  bool AddDoorway(GameObject& door, const glm::vec3& centre, glm::vec3 across, bool boards);

  std::vector<glm::vec3> _barriers;  // boarded doorways, then spots found blocked: the mesh goes on, a body does not
  std::vector<int> _barrierDoor;     // the doorway of each boarded one
  size_t _boards = 0;
  bool _prying = false;
  std::vector<glm::vec3> _nodes;               // two per doorway: side 0, side 1
  std::vector<std::vector<Edge>> _edges;
  bool _built = false;
};

}  // namespace lurk
