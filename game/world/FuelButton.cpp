/*
 * Turns a held press into fuel. Press starts the hold, Update pours while it lasts, and reaching
 * Target() calls Milestone, which ends the hold, spends the can and moves the marker. _progress
 * and _currentTargetLevel outlive a hold, so an early release loses no fuel. ShowButtons runs on
 * each update and joins the volume flags with a distance check.
 */
#include "game/world/FuelButton.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/items/JerrycanBob.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimplePlayerMovement.h"
#include "game/world/MuteDoor.h"

namespace lurk {

namespace {
void SetHeight(Image* image, float height) {
  if (RectTransform* rect = image ? image->gameObject().GetComponent<RectTransform>() : nullptr) rect->sizeDelta.y = height;
}
}  // namespace

void FuelButton::Start() {
  PlaceMarker();
  SetHeight(fillerImg.Get(), _progress);
  if (GameObject* o = outline.Get()) o->SetActive(false);
}

// With a height of 300 the targets are 100, 200 and 300; after the third can Target() gives 400,
// which is cut to 300.
void FuelButton::PlaceMarker() {
  if (RectTransform* rect = markerImg ? markerImg->gameObject().GetComponent<RectTransform>() : nullptr)
    rect->anchoredPosition.y = std::min(Target(), fillerMaxSize);  // a full tank keeps it at the top
}

bool FuelButton::CarryingCan() const {
  const JerrycanBob* can = holdingObject.Get();
  return can && can->Carried() != 0;
}

bool FuelButton::Shown() const {
  const Image* image = buttonImage.Get();
  return image && image->enabled();
}

void FuelButton::SetShown(bool shown) {
  _atCap = shown;
  ShowButtons();
  // Leaving the volume ends the hold even if the player is still within reach of the flap.
  if (!shown && _holding) Release();
}

void FuelButton::SetCarButtonShown(bool shown) {
  _inSeat = shown;
  ShowButtons();
}

// The cap's button while the player stands there with a can and the tank is not full; the
// drive-away button in the seat once it is.
void FuelButton::ShowButtons() {
  const GameObject* seat = carEnterTrigger.Get();
  const MuteDoor* flap = fuelDoor.Get();
  const bool atCap = _atCap || (flap && PlayerNear(flap->gameObject()));
  // By distance the seat counts only once it is active, which Milestone sees to after the last
  // can; the volume's flag counts regardless.
  const bool inSeat = _inSeat || (seat && seat->activeInHierarchy() && PlayerNear(*seat));
  if (Image* image = buttonImage.Get()) image->SetEnabled(atCap && CarryingCan() && _currentTargetLevel < LEVELS);
  if (Image* image = haltButton.Get()) image->SetEnabled(inSeat && _currentTargetLevel >= LEVELS);
}

bool FuelButton::PlayerNear(const GameObject& place) const {
  const SimplePlayerMovement* player = PlayerRig::Movement();
  // Compares squares to avoid a root: a reach of 1.8 means a squared distance below 3.24.
  return reach > 0 && player &&
         CommonUtils::Get2DSqrDistance(player->transform().position(), place.transform().position()) < reach * reach;
}

void FuelButton::OnPointerDown(const PointerEventData&) { Press(); }
void FuelButton::OnPointerUp(const PointerEventData&) { Release(); }

void FuelButton::Press() {
  // A repeated press during a hold is dropped, so it cannot restart the delay.
  if (_holding || !CarryingCan() || _currentTargetLevel >= LEVELS) return;
  // OpenOrClose is a toggle, so it must run once here and once when the tank is full; without this
  // flag the second can would shut the flap.
  if (_firstHold) {
    _firstHold = false;
    if (MuteDoor* flap = fuelDoor.Get()) flap->OpenOrClose();
  }
  _holding = true;
  _timer = 0;
  if (JerrycanBob* can = holdingObject.Get()) can->StartDownAnimation();
}

void FuelButton::Release() {
  // After Milestone has ended the hold, lifting the finger lands here and starts no animation on
  // the spent can.
  if (!_holding) return;
  StopPouring();
  if (JerrycanBob* can = holdingObject.Get()) can->StartUpAnimation();
}

void FuelButton::StopPouring() {
  _holding = false;
  if (GameObject* o = outline.Get()) o->SetActive(false);
  if (AudioSource* source = audioSource.Get()) source->Stop();
}

void FuelButton::Update() {
  ShowButtons();
  if (!_holding) return;
  // The can may have been put down or used up while the button was held.
  if (!CarryingCan()) {
    // Unlike Release, this starts no up animation, since no can is being carried.
    StopPouring();
    return;
  }
  _timer += Time::deltaTime();
  // The delay counts from the press and starts over with each hold; until it passes there is no
  // sound, outline or fuel.
  if (_timer < delayToStartFill) return;
  if (AudioSource* source = audioSource.Get(); source && !source->isPlaying()) source->Play();
  if (GameObject* o = outline.Get()) o->SetActive(true);
  const float target = Target();
  // Cut to the target, so the gauge stops exactly on the third and the test below holds: 99.8 plus
  // a step of 0.64 gives 100.
  _progress = std::min(_progress + Time::deltaTime() * increaseSpeed, target);
  if (Image* gauge = fillerImg.Get()) {
    SetHeight(gauge, _progress);
    // Blends the colour by the filled share: at 150 of 300, red runs from 0.8 to 0.3 and stands at
    // 0.55.
    const float f = fillerMaxSize > 0 ? _progress / fillerMaxSize : 0;
    gauge->color = Color{emptyColor.r + (fullColor.r - emptyColor.r) * f, emptyColor.g + (fullColor.g - emptyColor.g) * f,
                         emptyColor.b + (fullColor.b - emptyColor.b) * f, emptyColor.a + (fullColor.a - emptyColor.a) * f};
  }
  if (_progress >= target) Milestone();
}

void FuelButton::Milestone() {
  // Raised before PlaceMarker, which reads the next target from this count.
  ++_currentTargetLevel;
  PlaceMarker();
  // The poured can is empty: the hold ends with it, so nothing more fills until the next can.
  StopPouring();
  if (JerrycanBob* can = holdingObject.Get()) can->Invalidate();
  ShowButtons();
  GenericManager* hub = GenericManager::Instance.Get();
  if (_currentTargetLevel < LEVELS) {
    if (hub) hub->ShowHintDelayed(MORE_FUEL_HINT, MORE_FUEL_HINT_DELAY);
    return;
  }
  // The second toggle closes the flap opened by the first press.
  if (MuteDoor* flap = fuelDoor.Get()) flap->OpenOrClose();
  if (GameObject* seat = carEnterTrigger.Get()) seat->SetActive(true);
}

void FuelButton::OnDisable() {
  // Checked before StopPouring clears the flag, so the can is raised only if it was being poured.
  if (_holding)
    if (JerrycanBob* can = holdingObject.Get()) can->StartUpAnimation();
  StopPouring();
}

}  // namespace lurk
