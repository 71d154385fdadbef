#pragma once
// Queries and settings of the physics world of the running engine. Every query takes a layer
// mask and chooses whether trigger volumes stop it; with no physics system they find nothing.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace lurk {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class Physics {
 public:
  static constexpr std::uint32_t ALL_LAYERS = 0xFFFFFFFFu;
  static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

  // Whether UseGlobal queries hit triggers (default true).
  static bool queriesHitTriggers;

  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = INFINITE_DISTANCE, std::uint32_t layerMask = ALL_LAYERS,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = INFINITE_DISTANCE,
                      std::uint32_t layerMask = ALL_LAYERS,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                       std::uint32_t layerMask = ALL_LAYERS,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const glm::vec3& start, const glm::vec3& end, std::uint32_t layerMask = ALL_LAYERS,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider on the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = INFINITE_DISTANCE,
                                            std::uint32_t layerMask = ALL_LAYERS,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // The collision matrix (every pair collides until ignored).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static void SetGravity(const glm::vec3& gravity);
};

}  // namespace lurk
