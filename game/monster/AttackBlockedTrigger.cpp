/*
 * Counts the solid level colliders inside the trigger volume and tells the animator, once per
 * Update, whether that count is above zero.
 */
#include "game/monster/AttackBlockedTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "game/core/GenericManager.h"

namespace lurk {

namespace {
const std::int32_t ATTACK_BLOCKED_HASH = AnimatorHash("Attack Blocked");
}  // namespace

bool AttackBlockedTrigger::Blocks(const Collider& other) {
  const GenericManager* manager = GenericManager::Instance.Get();
  return !other.isTrigger() && manager && (manager->LayerDefault & Layers::Bit(other.gameObject().layer)) != 0;
}

void AttackBlockedTrigger::OnTriggerEnter(Collider* other) {
  if (other && Blocks(*other)) ++_triggered;
}

void AttackBlockedTrigger::OnTriggerExit(Collider* other) {
  // Stopping at zero matters because an exit without a counted enter would leave the count
  // negative and hide the next blocker.
  if (other && Blocks(*other) && _triggered > 0) --_triggered;
}

void AttackBlockedTrigger::Update() {
  if (Animator* anim = animator.Get()) anim->SetBool(ATTACK_BLOCKED_HASH, _triggered > 0);
}

}  // namespace lurk
