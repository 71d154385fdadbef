/*
 * Ties one control to one door through a single slot on the hand, unlockButtonEnabler. Staying in
 * the trigger with the right key claims the slot. Leaving or unlocking gives it back, and only its
 * holder clears it.
 */
#include "game/items/UnlockButtonEnabler.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/items/PlayerHand.h"
#include "game/world/MovableDoor.h"

namespace lurk {

bool UnlockButtonEnabler::Shown() const {
  const Image* image = controlButton.Get();
  return image && image->enabled();
}

void UnlockButtonEnabler::Start() {
  const MovableDoor* target = door.Get();
  // A missing door, or one whose KeyID is 0, needs no control.
  if (!target || target->KeyID() == 0) gameObject().SetActive(false);
}

void UnlockButtonEnabler::OnTriggerStay(Collider* other) {
  // Checked on every stay, so a key gained inside the volume still brings up the control.
  if (!other || !other->gameObject().CompareTag("Player") || Shown()) return;
  PlayerHand* hand = PlayerHand::Current();
  const MovableDoor* target = door.Get();
  if (!hand || !target || !target->Locked() || !hand->IsHoldingKey(target->KeyID())) return;
  hand->unlockButtonEnabler = this;
  if (Image* image = controlButton.Get()) image->SetEnabled(true);
}

void UnlockButtonEnabler::OnTriggerExit(Collider* other) {
  if (!other || !other->gameObject().CompareTag("Player")) return;
  const PlayerHand* hand = PlayerHand::Current();
  if (hand && hand->unlockButtonEnabler.Get() == this) RemoveUnlockButton();
}

void UnlockButtonEnabler::RemoveUnlockButton() {
  PlayerHand* hand = PlayerHand::Current();
  if (hand && hand->unlockButtonEnabler.Get() == this) hand->unlockButtonEnabler = nullptr;
  if (Image* image = controlButton.Get()) image->SetEnabled(false);
}

void UnlockButtonEnabler::Unlock() {
  if (MovableDoor* target = door.Get()) target->Unlock();
  // Comes before the deactivation, so neither the hand nor the screen keeps a finished control.
  RemoveUnlockButton();
  gameObject().SetActive(false);
}

}  // namespace lurk
