/*
 * Counts the blocking colliders inside a volume and swings a bone aside while the count is above
 * zero. Start inserts a controller transform above the bone, and Update turns that controller, so
 * the animation on the bone itself is kept. Update also resizes the volume by whether the monster
 * has arrived.
 */
#include "game/monster/EnemyArmTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Rotation.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/monster/AttackBlockedTrigger.h"
#include "game/monster/DuzadArizevBase.h"

namespace lurk {

void EnemyArmTrigger::Start() {
  GameObject* bone = myBone.Get();
  if (!bone) return;
  // The animator finds its bones by path: it must have found this one before the controller
  // comes between the bone and its parent.
  if (Animator* animator = bone->GetComponentInParent<Animator>()) animator->Bind();
  _boneController = &CommonUtils::CreateBoneController(bone->transform());
}

void EnemyArmTrigger::OnTriggerEnter(Collider* other) {
  if (other && AttackBlockedTrigger::Blocks(*other)) ++_triggeredCount;
}

void EnemyArmTrigger::OnTriggerExit(Collider* other) {
  // The check on the count keeps an exit without a matching enter from driving it below zero,
  // which would hide the next real contact.
  if (other && AttackBlockedTrigger::Blocks(*other) && _triggeredCount > 0) --_triggeredCount;
}

void EnemyArmTrigger::Update() {
  if (BoxCollider* box = trigger.Get()) {
    const GenericManager* manager = GenericManager::Instance.Get();
    const DuzadArizevBase* brain = manager ? manager->RealEnemy().Get() : nullptr;
    const bool arrived = !brain || brain->InDestination();
    glm::vec3 size = box->size(), center = box->center();
    // Walking, the volume spans -0.4 to 1.6 along z (centre 0.6, size 2); idle with the defaults
    // it spans -0.1 to 0.7.
    size.z = arrived ? idleSizeZ : WALKING_SIZE_Z;
    center.z = arrived ? idleCenterZ : WALKING_CENTER_Z;
    if (size != box->size()) box->SetSize(size);
    if (center != box->center()) box->SetCenter(center);
  }
  const float target = _triggeredCount > 0 ? ANGLE_Y : 0;
  // Each frame covers 15% of the remaining angle, so the arm eases out: from 0 towards -20 it goes
  // to -3, then -5.55.
  _yaw = Mathf::LerpAngle(_yaw, target, LERP_SPEED);
  if (_boneController) _boneController->localRotation = Rotation::Euler(0, _yaw, 0);
}

}  // namespace lurk
