/*
 * Plans routes through shut doors by joining mesh paths with door crossings in one graph. Build
 * finds the doorways, gives each two nodes and links nodes that a mesh path joins. Route and Costs
 * then run Spread from the start and Finish towards each target, and compare the result with a
 * direct walk. Node i belongs to doorway i / 2 and its other side is i ^ 1, so doorways and nodes
 * must be added together and in order. Barriers are checked again in each query, because planks
 * come off and blocked spots are added after Build.
 */
#include "game/bot/DoorGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/NavigationQuery.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {

constexpr float GRAPH_SIDE_DISTANCE = 0.9f;  // metres from the doorway to where each side is stood on
constexpr float GRAPH_SIDE_SNAP = 0.7f;
constexpr float GRAPH_DOOR_COST = 3;         // opening a door counts as this much walking
constexpr float GRAPH_REACH = 30;            // doorways further apart are not joined directly
constexpr float GRAPH_STOREY = 4.5f;         // nor ones more than a flight of stairs apart
constexpr float GRAPH_NEAR_TARGET = 25;
constexpr float GRAPH_BARRIER_WIDTH = 0.7f;
constexpr float GRAPH_INFINITE = std::numeric_limits<float>::max();

float GraphFlatDistance(glm::vec3 a, glm::vec3 b) {
  a.y = b.y = 0;
  return glm::length(a - b);
}

}  // namespace

// The leaf's tag decides: it must carry "Door" before the doorway counts as open to use. No leaf
// object means not cleared.
bool DoorGraph::Cleared(const Doorway& way) {
  const GameObject* leaf = way.door.Get();
  return leaf && leaf->CompareTag("Door");
}

// Both conditions must hold: the block has run out (one until 40 ends at 40), and any boards are
// off or can be pried off.
bool DoorGraph::Passable(const Doorway& way, float now) const {
  return way.blockedUntil <= now && (!way.boards || _prying || Cleared(way));
}

bool DoorGraph::CrossesBarrier(const std::vector<glm::vec3>& corners) const {
  for (size_t k = 0; k < _barriers.size(); ++k) {
    // Spots added by AddBlockedSpot lie past the end of the door list, hence the size check. An
    // entry of -1 has no doorway that could be cleared, so it keeps blocking.
    if (k < _barrierDoor.size() && _barrierDoor[k] >= 0 && Cleared(_doorways[static_cast<size_t>(_barrierDoor[k])])) continue;
    for (size_t i = 1; i < corners.size(); ++i) {
      glm::vec3 a = corners[i - 1], b = corners[i], p = _barriers[k];
      // A stretch is skipped only when both its ends are more than 2.25 above or below the
      // barrier, so stairs passing its height are still tested.
      if (std::fabs(a.y - p.y) > GRAPH_STOREY / 2 && std::fabs(b.y - p.y) > GRAPH_STOREY / 2) continue;
      a.y = b.y = p.y = 0;
      const glm::vec3 ab = b - a;
      // Finds the point of the stretch nearest the barrier, seen from above. From (0,0) to (4,0)
      // with a barrier at (1,0.5), t is 0.25 and the gap 0.5, under 0.7, so the path is refused. A
      // stretch of no length uses its start.
      const float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
      if (glm::length(a + ab * t - p) < GRAPH_BARRIER_WIDTH) return true;
    }
  }
  return false;
}

// Partial paths count as none. The corners are written only on success.
float DoorGraph::PathLength(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>* corners) const {
  const NavigationQuery* nav = NavigationQuery::Current();
  NavigationPath path;
  if (!nav || !nav->CalculatePath(from, to, NavigationQuery::ALL_AREAS, path) ||
      path.status != NavigationPathStatus::Complete || path.corners.empty() || CrossesBarrier(path.corners))
    return -1;
  float length = 0;
  for (size_t i = 1; i < path.corners.size(); ++i) length += glm::length(path.corners[i] - path.corners[i - 1]);
  if (corners) *corners = path.corners;
  return length;
}

// Both sides must land on the mesh before anything is stored, so a failed doorway leaves no half
// pair to upset the node numbering.
bool DoorGraph::AddDoorway(GameObject& door, const glm::vec3& centre, glm::vec3 across, bool boards) {
  const NavigationQuery* nav = NavigationQuery::Current();
  across.y = 0;
  if (!nav || glm::length(across) < 0.01f) return false;
  across = glm::normalize(across);
  Doorway way;
  way.door = Handle<GameObject>(&door);
  way.centre = centre;
  way.boards = boards;
  for (int s = 0; s < 2; ++s) {
    NavigationHit hit;
    const glm::vec3 at = way.centre + across * (s == 0 ? GRAPH_SIDE_DISTANCE : -GRAPH_SIDE_DISTANCE);
    // The snap radius is shorter than the side distance, so a sample cannot slip through to the
    // other side of the doorway.
    if (!nav->SamplePosition(at, GRAPH_SIDE_SNAP, NavigationQuery::ALL_AREAS, hit)) return false;
    way.side[s] = hit.position;
  }
  _doorways.push_back(way);
  _nodes.push_back(way.side[0]);
  _nodes.push_back(way.side[1]);
  return true;
}

// Meant to run once, as it adds to the lists without clearing them. Boards come first because the
// mesh paths measured below must already avoid them.
void DoorGraph::Build() {
  _built = true;
  if (!NavigationQuery::Current()) return;
  // A boarded doorway is a door whose leaf is behind planks: the leaf becomes a door once they are off.
  for (GameObject* boards : GameObject::FindGameObjectsWithTag("Board Barrier")) {
    const Transform* parent = boards->transform().parent();
    // A tagged piece under a tagged parent belongs to the same barrier and would otherwise be
    // counted twice.
    if (!boards->activeInHierarchy() || (parent && parent->gameObject().CompareTag("Board Barrier"))) continue;
    _barriers.push_back(boards->transform().position());
    MovableDoor* leaf = boards->GetComponentInChildren<MovableDoor>();
    if (leaf && AddDoorway(leaf->gameObject(), boards->transform().position(),
                           boards->transform().forward(), true))
      _barrierDoor.push_back(static_cast<int>(_doorways.size() - 1));
    else
      _barrierDoor.push_back(-1);
  }
  // Marks where the boarded barriers end; ForgetBlockedSpots cuts the list back to here.
  _boards = _barriers.size();
  for (GameObject* door : GameObject::FindGameObjectsWithTag("Door")) {
    const Transform* parent = door->transform().parent();
    if (!door->activeInHierarchy() || (parent && parent->gameObject().CompareTag("Door"))) continue;
    AddDoorway(*door, door->transform().position(), door->transform().forward(), false);
  }
  _edges.assign(_nodes.size(), {});
  for (size_t i = 0; i < _nodes.size(); ++i)
    for (size_t j = i + 1; j < _nodes.size(); ++j) {
      if (i / 2 == j / 2) continue;  // the two sides of one door: the door's own step below
      // These cheap tests spare a path query for pairs too far apart.
      if (GraphFlatDistance(_nodes[i], _nodes[j]) > GRAPH_REACH || std::fabs(_nodes[i].y - _nodes[j].y) > GRAPH_STOREY) continue;
      std::vector<glm::vec3> corners;
      const float length = PathLength(_nodes[i], _nodes[j], &corners);
      if (length < 0) continue;
      // One path serves both directions, as its length and the barrier check do not depend on
      // which way it is walked.
      _edges[i].push_back({static_cast<int>(j), length, corners});
      _edges[j].push_back({static_cast<int>(i), length, corners});
    }
}

void DoorGraph::Unblock() {
  for (Doorway& way : _doorways) way.blockedUntil = 0;
}

void DoorGraph::Spread(const glm::vec3& from, float now, std::vector<float>& cost, std::vector<int>& previous) const {
  cost.assign(_nodes.size(), GRAPH_INFINITE);
  previous.assign(_nodes.size(), -1);
  for (size_t i = 0; i < _nodes.size(); ++i) {
    if (GraphFlatDistance(from, _nodes[i]) > GRAPH_REACH || std::fabs(from.y - _nodes[i].y) > GRAPH_STOREY) continue;
    const float length = PathLength(from, _nodes[i]);
    // Every node that can be walked to directly is a starting node; its previous stays -1 unless a
    // cheaper way through another node turns up.
    if (length >= 0) cost[i] = length;
  }
  // Dijkstra over a few dozen nodes: a plain scan for the nearest open node is enough.
  std::vector<char> done(_nodes.size(), 0);
  for (;;) {
    int best = -1;
    for (size_t i = 0; i < _nodes.size(); ++i)
      if (!done[i] && cost[i] < GRAPH_INFINITE && (best < 0 || cost[i] < cost[static_cast<size_t>(best)])) best = static_cast<int>(i);
    if (best < 0) break;
    const size_t b = static_cast<size_t>(best);
    done[b] = 1;
    auto relax = [&](int to, float step) {
      const size_t t = static_cast<size_t>(to);
      if (cost[b] + step < cost[t]) {
        cost[t] = cost[b] + step;
        previous[t] = best;
      }
    };
    // A spot found blocked since Build closes the edge here without the graph being rebuilt.
    for (const Edge& e : _edges[b])
      if (!CrossesBarrier(e.corners)) relax(e.to, e.cost);
    // The exclusive or flips between the two sides of a door: 6 gives 7 and 7 gives 6.
    if (Passable(_doorways[b / 2], now)) relax(best ^ 1, GRAPH_DOOR_COST);
  }
}

float DoorGraph::Finish(const glm::vec3& to, const std::vector<float>& cost, int& last) const {
  float best = GRAPH_INFINITE;
  last = -1;
  for (size_t i = 0; i < _nodes.size(); ++i) {
    // A node already as dear as the best total cannot improve it, so its path query is skipped.
    if (cost[i] >= GRAPH_INFINITE || cost[i] >= best) continue;
    if (GraphFlatDistance(to, _nodes[i]) > GRAPH_NEAR_TARGET || std::fabs(to.y - _nodes[i].y) > GRAPH_STOREY) continue;
    const float length = PathLength(_nodes[i], to);
    if (length >= 0 && cost[i] + length < best) {
      best = cost[i] + length;
      last = static_cast<int>(i);
    }
  }
  return best;
}

// The legs are emptied first, so they stay empty when -1 is returned.
float DoorGraph::Route(const glm::vec3& from, const glm::vec3& to, float now, std::vector<Leg>* legs) const {
  if (legs) legs->clear();
  const float direct = PathLength(from, to);
  std::vector<float> cost;
  std::vector<int> previous;
  Spread(from, now, cost, previous);
  int last = -1;
  const float through = Finish(to, cost, last);
  // A direct walk wins ties, and also wins when no node leads to the target, since the other cost
  // is then the largest float.
  if (direct >= 0 && direct <= through) {
    if (legs) legs->push_back({to, NO_DOOR});
    return direct;
  }
  if (last < 0) return -1;
  if (legs) {
    std::vector<int> chain;
    // Follows the previous links back from the last node, so the chain runs from target to start.
    for (int n = last; n >= 0; n = previous[static_cast<size_t>(n)]) chain.push_back(n);
    // From the start: walk to the first node; each step between a door's two sides goes through it.
    for (size_t k = chain.size(); k-- > 0;) {
      const int n = chain[k];
      // Example: doorway 3 has nodes 6 and 7. Going from 6 to 7, the leg to 6 is a plain walk and
      // the leg to 7 carries door 3.
      const bool crossing = k + 1 < chain.size() && (chain[k + 1] ^ 1) == n;
      legs->push_back({_nodes[static_cast<size_t>(n)], crossing ? n / 2 : NO_DOOR});
    }
    legs->push_back({to, NO_DOOR});
  }
  return through;
}

// One spread from the start serves every target, which is cheaper than a Route call for each.
// Results keep the order of the targets.
std::vector<float> DoorGraph::Costs(const glm::vec3& from, const std::vector<glm::vec3>& targets, float now) const {
  std::vector<float> cost;
  std::vector<int> previous;
  Spread(from, now, cost, previous);
  std::vector<float> out;
  for (const glm::vec3& to : targets) {
    const float direct = PathLength(from, to);
    int last = -1;
    const float through = Finish(to, cost, last);
    const float best = direct >= 0 ? std::min(direct, through) : through;
    out.push_back(best >= GRAPH_INFINITE ? -1 : best);
  }
  return out;
}

}  // namespace lurk
