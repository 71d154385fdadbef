/*
 * Slides a card in and out along its local y axis. Insert shows the model and moves it to targetY;
 * Remove brings it back to the height stored in Awake, and only on arrival enables the glow and
 * the take trigger.
 */
#include "game/world/CardInsert.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GenericManager.h"
#include "game/items/GlowObject.h"
#include "game/items/HospitalInventoryMenu.h"

namespace lurk {

void CardInsert::Awake() {
  _defaultY = transform().localPosition.y;
  if (MeshRenderer* model = meshRenderer.Get()) model->SetEnabled(false);
  if (Collider* take = trigger.Get()) take->SetEnabled(false);
}

bool CardInsert::IsInserted() const {
  const MeshRenderer* model = meshRenderer.Get();
  return model && model->enabled();
}

void CardInsert::Insert() {
  if (MeshRenderer* model = meshRenderer.Get()) model->SetEnabled(true);
  _returned = false;
  // The card is in the computer now, not in the player's pocket.
  const GenericManager* manager = GenericManager::Instance.Get();
  if (auto* inventory = manager ? dynamic_cast<HospitalInventoryMenu*>(manager->inventoryMenu.Get()) : nullptr)
    inventory->SetCardIconActive(false);
  // A slide still running would fight the new one over the same position.
  StopAllRoutines();
  StartRoutine(MoveTo(targetY));
}

void CardInsert::Remove() {
  StopAllRoutines();
  StartRoutine(SlideOut());
}

Routine CardInsert::SlideOut() {
  co_await MoveTo(_defaultY);
  if (GlowObject* glow = glowObject.Get()) glow->SetEnabled(true);
  if (Collider* take = trigger.Get()) take->SetEnabled(true);
  _returned = true;
}

Routine CardInsert::MoveTo(float y) {
  float velocity = 0;
  for (;;) {
    glm::vec3 local = transform().localPosition;
    local.y = Mathf::SmoothDamp(local.y, y, velocity, smoothTime, Time::deltaTime(), maxSpeed);
    // SmoothDamp closes in on its target ever more slowly, so the last stretch is snapped. That
    // also makes the exact comparison below reliable, without which the loop might not end.
    if (std::fabs(local.y - y) <= ARRIVED_DISTANCE) local.y = y;
    transform().localPosition = local;
    if (local.y == y) co_return;
    co_await NextFrame();
  }
}

}  // namespace lurk
