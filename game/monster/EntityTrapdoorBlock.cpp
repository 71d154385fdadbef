/*
 * Answers on demand whether the monster or a jerrycan lies within the trigger's box. It tests
 * positions against the bounds rather than counting enter and exit events, so an object
 * deactivated while inside stops blocking at once.
 */
#include "game/monster/EntityTrapdoorBlock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/GenericManager.h"

namespace lurk {

bool EntityTrapdoorBlock::IsSomethingAboveTrigger() const {
  const BoxCollider* box = trigger.Get();
  if (!box) return false;
  const AxisBox bounds = box->bounds();
  const GenericManager* manager = GenericManager::Instance.Get();
  const GameObject* monster = manager ? manager->enemyObject.Get() : nullptr;
  if (monster && monster->activeSelf() && bounds.Contains(monster->transform().position())) return true;
  // Only each can's origin is tested, so one that merely overlaps the edge does not count.
  for (const Handle<GameObject>& can : jerrycans)
    if (const GameObject* jerrycan = can.Get();
        jerrycan && jerrycan->activeInHierarchy() && bounds.Contains(jerrycan->transform().position()))
      return true;
  return false;
}

}  // namespace lurk
