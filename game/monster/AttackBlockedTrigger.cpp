#include "game/monster/AttackBlockedTrigger.h"

#include "engine/anim/Animator.h"

namespace lurk {

namespace {
const std::int32_t ATTACK_BLOCKED_HASH = AnimatorHash("Attack Blocked");
}  // namespace

void AttackBlockedTrigger::OnTriggerEnter(Collider*) { ++_triggered; }

void AttackBlockedTrigger::OnTriggerExit(Collider*) {
  if (_triggered > 0) --_triggered;
}

void AttackBlockedTrigger::Update() {
  if (Animator* anim = animator.Get()) anim->SetBool(ATTACK_BLOCKED_HASH, _triggered > 0);
}

}  // namespace lurk
