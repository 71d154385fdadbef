/*
 * Takes one screw from its seat to the floor, driven by Update once a frame. The trigger callbacks
 * report whether the player is in the volume; Update combines that with the screwdriver, the
 * crouch and the spin button, and adds up turning time in _timer. Past the limit it calls TurnOut,
 * a one-way step that also tells the trapdoor. From then on Update just waits out finishDelay and
 * hides the outline.
 */
#include "game/world/ScrewRotator.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/core/GenericManager.h"
#include "game/items/FarmPlayerHand.h"
#include "game/items/ObjectOutline.h"
#include "game/net/GameNetworking.h"
#include "game/player/Crouch.h"
#include "game/ui/SpinButton.h"
#include "game/world/Trapdoor.h"

namespace lurk {

void ScrewRotator::OnTriggerEnter(Collider* other) {
  if (other && other->gameObject().CompareTag("Player")) _inTrigger = true;
}

void ScrewRotator::OnTriggerExit(Collider* other) {
  if (other && other->gameObject().CompareTag("Player")) LeaveTrigger();
}

// Leaves _timer alone, so a screw turned halfway goes on from there when the player comes back.
void ScrewRotator::LeaveTrigger() {
  _inTrigger = false;
  if (AudioSource* turning = rotatingAudioSource.Get()) turning->Stop();
  if (SpinButton* button = spinButton.Get()) button->SetEnabled(false);
}

void ScrewRotator::Update() {
  // The screws are the first player's to turn; the second sees the result.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2) return;
  if (_turnedOut) {
    if (_finished) return;
    _finishTimer += Time::deltaTime();
    if (_finishTimer < finishDelay) return;
    _finished = true;
    if (ObjectOutline* o = outline.Get()) o->SetEnabled(false);
    return;
  }
  const FarmPlayerHand* hand = FarmPlayerHand::Current();
  const bool withScrewdriver = hand && hand->HoldingScrewdriver();
  if (Collider* volume = trigger.Get(); volume && volume->enabled() != withScrewdriver) volume->SetEnabled(withScrewdriver);
  // A volume switched off reports no exit: the screwdriver put away counts as leaving.
  if (_inTrigger && !withScrewdriver) LeaveTrigger();
  if (!_inTrigger) return;
  const GenericManager* hub = GenericManager::Instance.Get();
  if (hub && hub->CurrentPlayerStatus == PlayerStatus::DEAD) {
    LeaveTrigger();
    return;
  }
  SpinButton* button = spinButton.Get();
  const Crouch* crouch = playerCrouch.Get();
  const bool crouched = crouch && crouch->CrouchStatus == Crouch::Status::DOWN;
  // The button's state is settled before it is read below, so a player who stands up stops turning
  // in the same frame, even with the button still held.
  if (button && button->enabled() != crouched) button->SetEnabled(crouched);
  const bool turning = button && button->enabled() && button->Rotating();
  // With no screw set, this object itself turns. At the default 360 degrees a second, 3 seconds
  // make about three full turns.
  if (turning) {
    if (GameObject* part = screw ? screw.Get() : &gameObject())
      part->transform().Rotate({rotateSpeed * Time::deltaTime(), 0, 0});
    _timer += Time::deltaTime();
  }
  if (AudioSource* sound = rotatingAudioSource.Get()) {
    if (sound->isPlaying() && !turning) sound->Stop();
    else if (!sound->isPlaying() && turning) sound->Play();
  }
  if (_timer > secondsToUnlock) TurnOut();
}

void ScrewRotator::TurnOut() {
  _turnedOut = true;
  if (AudioSource* turning = rotatingAudioSource.Get()) turning->Stop();
  if (AudioSource* done = finishAudioSource.Get()) done->Play();
  // For the last screw this call also takes the screwdriver out of the hand and asks the hatch to
  // open.
  if (Trapdoor* hatch = trapdoor.Get()) hatch->DecreaseLockerCount();
  // Here an unset screw is not replaced by this object: nothing is moved.
  GameObject* part = screw ? screw.Get() : nullptr;
  if (const GameObject* place = futurePlace.Get(); part && place) {
    part->transform().SetPosition(place->transform().position());
    part->transform().SetRotation(place->transform().rotation());
  }
  if (SpinButton* button = spinButton.Get()) button->SetEnabled(false);
  if (Collider* volume = trigger.Get()) volume->SetEnabled(false);
  _inTrigger = false;
}

}  // namespace lurk
