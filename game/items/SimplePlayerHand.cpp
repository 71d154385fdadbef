#include "game/items/SimplePlayerHand.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/core/GenericManager.h"

namespace lurk {

bool SimplePlayerHand::CastInteraction(const glm::vec3& direction, float length, RaycastHit& hit) const {
  const GameObject* cam = camTransform.Get();
  if (!cam) return false;
  const GenericManager* hub = GenericManager::Instance.Get();
  const std::uint32_t mask = hub ? hub->LayerDefault : Physics::ALL_LAYERS;
  // Trigger volumes (the unlock controls' areas, the doors' touch volumes) never stop the ray.
  return Physics::Raycast(cam->transform().position(), direction, hit, length, mask, QueryTriggerInteraction::Ignore);
}

}  // namespace lurk
