/*
 * Keeps a component's transform and its slot in the crowd in step with each other. BeforeStep
 * pushes outside changes (a moved transform, edited settings) into the crowd, and AfterStep brings
 * the resulting position, heading and arrival back. An _index of 0 or more means the agent holds a
 * slot; Join obtains one lazily, because the mesh may not be built when the component is enabled.
 * _written remembers the last position taken from the crowd, which is how a move by other code is
 * told from the agent's own.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"

namespace lurk {

namespace {

constexpr float ARRIVED = 0.01f;      // metres: close enough to count as there
constexpr float TELEPORTED = 1e-3f;   // metres the transform may drift before it counts as moved

NavAgentParams Params(const NavMeshAgent& a) {
  NavAgentParams p;
  p.radius = a.radius;
  p.height = a.height;
  p.speed = a.speed;
  p.acceleration = a.acceleration;
  return p;
}

}  // namespace

// The engine tears scenes down without callbacks: leave the crowd here too.
NavMeshAgent::~NavMeshAgent() {
  if (NavSystem* system = NavSystem::Current()) system->Remove(this);
}

void NavMeshAgent::OnEnable() {
  if (NavSystem* system = NavSystem::Current()) system->Add(this);
}

void NavMeshAgent::OnDisable() {
  if (NavSystem* system = NavSystem::Current()) system->Remove(this);
  _arrived = false;
}

// Returns true at once when the agent already has a slot, so callers can use it as a check before
// touching the crowd.
bool NavMeshAgent::Join() {
  NavSystem* system = NavSystem::Current();
  if (!system || _index >= 0) return _index >= 0;
  if (!isActiveAndEnabled()) return false;
  if (!system->world().built()) return false;
  _applied = Params(*this);
  _index = system->world().AddAgent(transform().position(), _applied);
  if (_index < 0) return false;
  // Read back because the crowd may put the agent elsewhere than asked. Without this, the next
  // BeforeStep would take the difference for a teleport.
  _written = system->world().AgentPosition(_index);
  if (updatePosition) transform().SetPosition(_written);
  // OnDisable keeps the destination, so an agent that was under way sets off again after being
  // re-enabled.
  if (_hasDestination && !_stopped) system->world().SetAgentTarget(_index, _destination);
  return true;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  NavSystem* system = NavSystem::Current();
  if (!system || !Mathf::IsFinite(target) || !Join()) return false;
  // Asking again for the same point keeps the path (and does not make it pending again).
  if (_hasDestination && glm::length(target - _destination) < 1e-3f && (hasPath() || pathPending() || _arrived))
    return true;
  // Asked before any member changes, so a refused target leaves the previous destination in force.
  if (!system->world().SetAgentTarget(_index, target)) return false;
  _destination = target;
  _hasDestination = true;
  _arrived = false;
  // A stopped agent still takes the new destination but stays put; SetStopped(false) submits it
  // again.
  if (_stopped) system->world().StopAgent(_index);
  return true;
}

// Leaves _stopped alone: a stopped agent stays stopped for its next destination.
void NavMeshAgent::ResetPath() {
  _hasDestination = false;
  _arrived = false;
  _remaining = 0;
  if (NavSystem* system = NavSystem::Current(); system && _index >= 0) system->world().StopAgent(_index);
}

void NavMeshAgent::SetStopped(bool stopped) {
  if (_stopped == stopped) return;
  // Recorded even without a slot, since Join consults it later.
  _stopped = stopped;
  NavSystem* system = NavSystem::Current();
  if (!system || _index < 0) return;
  if (stopped) system->world().StopAgent(_index);
  else if (_hasDestination && !_arrived) system->world().SetAgentTarget(_index, _destination);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  NavSystem* system = NavSystem::Current();
  if (!system || !Mathf::IsFinite(position)) return false;
  if (_index < 0) {
    // Must precede Join, which adds the agent at the transform's position.
    transform().SetPosition(position);
    return Join();
  }
  if (!system->world().WarpAgent(_index, position)) return false;
  // An explicit warp drops the destination, unlike a moved transform, after which BeforeStep
  // resumes the journey.
  _hasDestination = false;
  _arrived = false;
  _remaining = 0;
  _written = system->world().AgentPosition(_index);
  if (updatePosition) transform().SetPosition(_written);
  return true;
}

glm::vec3 NavMeshAgent::velocity() const {
  NavSystem* system = NavSystem::Current();
  return system && _index >= 0 ? system->world().AgentVelocity(_index) : glm::vec3(0);
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
  NavSystem* system = NavSystem::Current();
  return system && _index >= 0 && !_stopped ? system->world().AgentDesiredVelocity(_index) : glm::vec3(0);
}

bool NavMeshAgent::pathPending() const {
  NavSystem* system = NavSystem::Current();
  return system && _index >= 0 && system->world().AgentPathPending(_index);
}

bool NavMeshAgent::hasPath() const {
  NavSystem* system = NavSystem::Current();
  return system && _index >= 0 && _hasDestination && !_arrived && system->world().AgentHasPath(_index);
}

std::vector<glm::vec3> NavMeshAgent::pathCorners() const {
  // When hasPath() is true there is a current system and a valid slot, so neither is checked
  // again.
  return hasPath() ? NavSystem::Current()->world().AgentCorners(_index) : std::vector<glm::vec3>{};
}

void NavMeshAgent::BeforeStep() {
  NavSystem* system = NavSystem::Current();
  if (_index < 0 && !Join()) return;
  NavWorld& world = system->world();
  // The transform was moved by someone else: the agent follows it onto the mesh.
  if (updatePosition && glm::length(transform().position() - _written) > TELEPORTED) {
    // Noted so that the journey can be resumed from the new place once the warp succeeds.
    const bool wasGoing = _hasDestination && !_arrived;
    if (world.WarpAgent(_index, transform().position())) {
      _written = world.AgentPosition(_index);
      if (wasGoing && !_stopped) world.SetAgentTarget(_index, _destination);
    }
  }
  if (const NavAgentParams wanted = Params(*this); wanted != _applied) {
    world.SetAgentParams(_index, wanted);
    _applied = wanted;
  }
}

void NavMeshAgent::AfterStep(float dt) {
  NavSystem* system = NavSystem::Current();
  if (_index < 0 || !system) return;
  NavWorld& world = system->world();
  if (_hasDestination && !_arrived) {
    if (world.AgentPathPending(_index)) {
      // Infinity keeps a caller that compares the remaining distance with a threshold from reading
      // an old 0 as arrival. If an earlier path still exists, its last figure stands.
      if (!world.AgentHasPath(_index)) _remaining = std::numeric_limits<float>::infinity();
    } else {
      _remaining = world.AgentRemainingDistance(_index);
      // With stoppingDistance 0 the limit is 0.01; with 2, an agent 1.8 away has arrived and keeps
      // reporting 1.8.
      if (_remaining <= std::max(stoppingDistance, ARRIVED)) {
        _arrived = true;
        if (_remaining <= ARRIVED) _remaining = 0;
        world.StopAgent(_index);
      }
    }
  }
  const glm::vec3 pos = world.AgentPosition(_index);
  if (updatePosition) {
    transform().SetPosition(pos);
    _written = pos;
  }
  const glm::vec3 v = world.AgentVelocity(_index);
  // Compares squared horizontal speed, so the agent turns only above 0.1 units per second; slower
  // movement gives no dependable heading.
  if (updateRotation && dt > 0 && v.x * v.x + v.z * v.z > 0.01f) {
    // Yaw 0 faces +Z, so a velocity along +X gives 90 degrees. Vertical speed is ignored, which
    // keeps the wanted rotation upright.
    const glm::quat want = glm::angleAxis(std::atan2(v.x, v.z), glm::vec3(0, 1, 0));
    const glm::quat have = transform().rotation();
    // A quaternion and its negative are the same rotation, hence fabs; the cap at 1 stops rounding
    // from making acos return NaN.
    const float dot = std::min(1.0f, std::fabs(glm::dot(want, have)));
    const float angle = glm::degrees(2.0f * std::acos(dot));
    const float step = angularSpeed * dt;
    // At 120 degrees per second and dt 0.02 the step is 2.4, so a 90 degree turn uses t of about
    // 0.027. A turn within one step finishes exactly instead of overshooting.
    const float t = angle <= step || angle < 1e-4f ? 1.0f : step / angle;
    transform().SetRotation(glm::slerp(have, want, t));
  }
}

}  // namespace lurk
