/*
 * Holds the key, door, pick-up and outline logic that derived hands build on. UseDoor ties the
 * keys to the unlock control and the inventory's count, while Update passes the outlines to
 * UpdateOutlineObjects on a timer. Unlocking lowers the inventory's count of useful keys, but
 * nothing here takes an id out of `ids`.
 */
#include "game/items/PlayerHand.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/items/GlowObject.h"
#include "game/items/InventoryMenu.h"
#include "game/items/ObjectOutline.h"
#include "game/items/UnlockButtonEnabler.h"
#include "game/net/SyncedItemDisabler.h"
#include "game/world/MovableDoor.h"

namespace lurk {

PlayerHand* PlayerHand::Current() {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? dynamic_cast<PlayerHand*>(hub->playerHand.Get()) : nullptr;
}

InventoryMenu* PlayerHand::Inventory() const {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? hub->inventoryMenu.Get() : nullptr;
}

void PlayerHand::ShowHint(const char* id) {
  if (GenericManager* hub = GenericManager::Instance.Get()) hub->ShowHint(id);
}

void PlayerHand::AddKey(int id) {
  ids.push_back(id);
  if (InventoryMenu* inventory = Inventory()) inventory->IncrementUsefulKeys();
}

bool PlayerHand::IsHoldingKey(int id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

void PlayerHand::UnlockInRangeDoor() {
  UnlockButtonEnabler* enabler = unlockButtonEnabler.Get();
  if (!enabler) return;
  enabler->Unlock();
  if (InventoryMenu* inventory = Inventory()) inventory->DecrementUsefulKeys();
}

void PlayerHand::RemoveGlow(GameObject* obj) {
  if (!obj) return;
  if (GlowObject* glow = obj->GetComponent<GlowObject>()) glow->RemoveGlow();
}

// The glow goes on the first use, even if the door turns out to be locked.
void PlayerHand::UseDoor(MovableDoor& door) {
  RemoveGlow(&door.gameObject());
  if (!door.Locked()) {
    door.OpenOrClose();
    return;
  }
  if (!IsHoldingKey(door.KeyID())) {
    ShowHint("need_key");
    door.TryingOpenLocked(false);
    return;
  }
  const UnlockButtonEnabler* enabler = unlockButtonEnabler.Get();
  // The control now shown may belong to another door, so it is used only when it points at this
  // one. Either path lowers the key count once.
  if (enabler && enabler->door.Get() == &door) {
    UnlockInRangeDoor();
    return;
  }
  // The key is held but the player stands outside the door's unlock area (or the door has
  // none): the key still opens its door.
  door.Unlock();
  if (InventoryMenu* inventory = Inventory()) inventory->DecrementUsefulKeys();
}

// The climb stops at the first parent with a different tag, so a collider nested in equally tagged
// parts yields the outermost part of that unbroken chain, and a lone object yields itself.
GameObject& PlayerHand::ItemOf(GameObject& hit) {
  GameObject* item = &hit;
  for (Transform* parent = hit.transform().parent(); parent && parent->gameObject().tag == hit.tag;
       parent = parent->parent())
    item = &parent->gameObject();
  return *item;
}

void PlayerHand::PickUp(GameObject& item) {
  const GenericManager* hub = GenericManager::Instance.Get();
  if (SyncedItemDisabler* disabler = hub ? hub->syncedItemDisabler.Get() : nullptr)
    disabler->SetObjectActiveSync(item, false);
  else
    item.SetActive(false);
  if (AudioSource* source = audioSource.Get()) source->Play();
}

bool PlayerHand::WithinShowDistance(const ObjectOutline& outline, float distance) const {
  // Both sides are squared: the default 2.5 means a squared distance below 6.25, and an object
  // exactly on the edge is outside.
  return CommonUtils::Get2DSqrDistance(transform().position(), outline.Center()) < distance * distance;
}

// Does nothing here, so outlines change only in a hand that overrides it.
void PlayerHand::UpdateOutlineObjects(ObjectOutline&) {}

void PlayerHand::Start() {
  if (!glowObjects.empty()) return;
  for (ObjectOutline* outline : gameObject().scene().FindObjectsOfType<ObjectOutline>(true)) glowObjects.push_back(outline);
}

void PlayerHand::Update() {
  _timer += Time::deltaTime();
  // The delay must be exceeded, and the timer then restarts from 0 without carrying the excess:
  // with 0.04 second frames and a delay of 0.1, the refresh comes on every third frame.
  if (_timer <= outlineUpdateDelay) return;
  for (const Handle<ObjectOutline>& entry : glowObjects)
    if (ObjectOutline* outline = entry.Get()) UpdateOutlineObjects(*outline);
  _timer = 0;
}

}  // namespace lurk
