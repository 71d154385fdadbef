/*
 * Looks everything up through the collider pointer at call time, so a miss yields null or an empty
 * tag.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace lurk {

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

const std::string& RaycastHit::tag() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return collider ? collider->gameObject().tag : none;
}

}  // namespace lurk
