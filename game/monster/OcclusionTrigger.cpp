/*
 * Shows or hides the linked area as colliders enter and leave the volume; both handlers do nothing
 * when the area is unset or IsLocalPlayer refuses the collider.
 */
#include "game/monster/OcclusionTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GenericManager.h"
#include "game/monster/OcclusionAreaView.h"

namespace lurk {

bool OcclusionTrigger::IsLocalPlayer(const Collider* other) {
  // A null collider is refused before its tag is read, and without a manager the tag falls back to
  // "Player".
  const GenericManager* manager = GenericManager::Instance.Get();
  return other && other->gameObject().CompareTag(manager ? manager->CurrentPlayerTriggerTag : "Player");
}

void OcclusionTrigger::OnTriggerEnter(Collider* other) {
  if (OcclusionAreaView* area = occlusionArea.Get(); area && IsLocalPlayer(other)) area->SetRenderEnabled(true);
}

void OcclusionTrigger::OnTriggerExit(Collider* other) {
  if (OcclusionAreaView* area = occlusionArea.Get(); area && IsLocalPlayer(other)) area->SetRenderEnabled(false);
}

}  // namespace lurk
