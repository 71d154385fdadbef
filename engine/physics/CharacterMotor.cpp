#include "engine/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Mathf.h"

#include "engine/physics/PhysicsWorld.h"

namespace lurk {

namespace {
constexpr float BACKOFF = 0.002f;  // stop this short of a surface so the next sweep starts free
constexpr int MAX_SLIDES = 4;

using Mathf::IsFinite;
}  // namespace

bool CharacterMotor::Sweep(const PhysicsWorld& world, const glm::vec3& from, const glm::vec3& delta,
                           RayHit& hit) const {
  const glm::vec3 c = from + center;
  return world.SweepCapsule(radius + skinWidth, height + 2 * skinWidth, c, c + delta, layer, self, hit);
}

std::uint32_t CharacterMotor::Classify(const glm::vec3& pos, const RayHit& hit) const {
  const float half = std::max(0.0f, height * 0.5f - radius);
  const float cy = pos.y + center.y;
  if (hit.point.y < cy - half - 1e-3f && hit.normal.y > 0.05f) return COLLIDED_BELOW;
  if (hit.point.y > cy + half + 1e-3f && hit.normal.y < -0.05f) return COLLIDED_ABOVE;
  return COLLIDED_SIDES;
}

void CharacterMotor::SlideMove(const PhysicsWorld& world, glm::vec3& pos, const glm::vec3& delta, bool horizontal,
                               std::uint32_t& flags, RayHit* lastHit) const {
  const float footY = position.y + center.y - height * 0.5f;
  const float minY = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
  glm::vec3 remaining = delta;
  for (int i = 0; i < MAX_SLIDES; ++i) {
    const float len = glm::length(remaining);
    if (len < 1e-6f) return;
    RayHit hit;
    if (!Sweep(world, pos, remaining, hit)) {
      pos += remaining;
      return;
    }
    const glm::vec3 dir = remaining / len;
    const float travel = std::max(0.0f, hit.distance - BACKOFF);
    pos += dir * travel;
    flags |= Classify(pos, hit);
    if (lastHit) *lastHit = hit;
    glm::vec3 n = hit.normal;
    // Walking never gains height on a surface too steep to stand on, nor on anything that
    // touches the capsule higher than a step above its foot.
    if (horizontal && (n.y <= minY || hit.point.y > footY + stepOffset + 1e-3f)) {
      n.y = 0;
      if (glm::length(n) < 1e-5f) return;
      n = glm::normalize(n);
    }
    remaining = dir * (len - travel);
    remaining -= glm::dot(remaining, n) * n;
    if (horizontal && glm::dot(remaining, delta) <= 0) return;
    if (!horizontal && delta.y < 0 && hit.normal.y > minY) return;  // landed on walkable ground
  }
}

std::uint32_t CharacterMotor::Move(const PhysicsWorld& world, const glm::vec3& displacement) {
  if (!IsFinite(displacement) || !IsFinite(position)) return COLLIDED_NONE;
  const float minY = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
  const glm::vec3 side(displacement.x, 0, displacement.z);
  const bool walking = glm::length(side) > 1e-6f;
  const float climb = walking && grounded ? std::max(0.0f, stepOffset) : 0.0f;

  auto attempt = [&](float step, glm::vec3& pos, std::uint32_t& flags, bool& landedSteep) {
    pos = position;
    flags = COLLIDED_NONE;
    landedSteep = false;
    // Up: the step, plus any upward part of the move; a ceiling stops it.
    const float up = step + std::max(0.0f, displacement.y);
    float raised = 0;
    if (up > 0) {
      RayHit hit;
      if (Sweep(world, pos, glm::vec3(0, up, 0), hit)) {
        raised = std::max(0.0f, hit.distance - BACKOFF);
        if (displacement.y > 0) flags |= COLLIDED_ABOVE;
      } else {
        raised = up;
      }
      pos.y += raised;
    }
    if (walking) SlideMove(world, pos, side, true, flags, nullptr);
    // Down: undo the step and apply any downward part of the move.
    const float stepBack = std::min(step, raised);
    const float down = stepBack + std::max(0.0f, -displacement.y);
    if (down > 0) {
      RayHit ground;
      ground.body = NO_BODY;
      std::uint32_t downFlags = COLLIDED_NONE;
      SlideMove(world, pos, glm::vec3(0, -down, 0), false, downFlags, &ground);
      flags |= downFlags;
      // The capsule's round foot meets a step's edge at a slant: what counts is the surface
      // under the contact point.
      const float footY = position.y + center.y - height * 0.5f;
      if (ground.body != NO_BODY && step > 0 && ground.point.y > footY + step + 1e-3f) landedSteep = true;
      if (ground.body != NO_BODY && ground.normal.y <= minY && step > 0 && !landedSteep) {
        RayHit under;
        landedSteep = world.Raycast(ground.point + glm::vec3(0, 0.05f, 0), glm::vec3(0, -1, 0), 0.1f,
                                    world.matrix().MaskOf(layer), false, under, self) &&
                      under.normal.y <= minY;
      }
    }
  };

  glm::vec3 pos;
  std::uint32_t flags;
  bool steep;
  attempt(climb, pos, flags, steep);
  // A step that lands too high or on a surface too steep to stand on is not taken. Neither is
  // one that a low lintel stops where walking on would pass under it.
  if (steep) {
    attempt(0.0f, pos, flags, steep);
  } else if (climb > 0 && (flags & (COLLIDED_SIDES | COLLIDED_ABOVE))) {
    glm::vec3 flatPos;
    std::uint32_t flatFlags;
    bool flatSteep;
    attempt(0.0f, flatPos, flatFlags, flatSteep);
    const auto along = [&](const glm::vec3& p) { return glm::dot(glm::vec3(p.x - position.x, 0, p.z - position.z), side); };
    if (along(flatPos) > along(pos) + 1e-5f) {
      pos = flatPos;
      flags = flatFlags;
    }
  }
  if (!IsFinite(pos)) return COLLIDED_NONE;
  position = pos;
  grounded = (flags & COLLIDED_BELOW) != 0;
  return flags;
}

}  // namespace lurk
