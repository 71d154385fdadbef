/*
 * Routes whatever the interaction ray hits, by its tag, to pick-ups, doors, switches and the
 * level's multi-step tasks. Picking up the valve or the oil sets a flag that UseValveAdder later
 * spends, and steps that count as progress call Count, from which the percentages come. The
 * telephone starts PhoneAnim on the hub, which goes on to TrainArrival when no network game runs.
 * The lighter has no flag of its own: its enabled screen image stands for it.
 */
#include "game/items/TunnelsPlayerHand.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/items/GlowObject.h"
#include "game/items/Lighter.h"
#include "game/items/LighterBatteryIndicator.h"
#include "game/items/ObjectOutline.h"
#include "game/items/TunnelsInventoryMenu.h"
#include "game/levels/TagID.h"
#include "game/monster/THTunnelsManager.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_Train.h"
#include "game/net/SyncedItemDisabler.h"
#include "game/world/BarCutter.h"
#include "game/world/ElevatorSwitch.h"
#include "game/world/LeverTunnels.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {
void ShowTunnelsImage(const Handle<Image>& image) {
  if (Image* i = image.Get()) i->SetEnabled(true);
}

float SmootherStep(float t) { return t * t * t * (t * (6 * t - 15) + 10); }
}  // namespace

TunnelsInventoryMenu* TunnelsPlayerHand::TunnelsInventory() const {
  return dynamic_cast<TunnelsInventoryMenu*>(Inventory());
}

// The image doubles as the record of having the lighter, so switching it on is what makes the
// refills usable; a missing image reads as no lighter.
bool TunnelsPlayerHand::FoundLighter() const {
  const Image* image = lighterImage.Get();
  return image && image->enabled();
}

void TunnelsPlayerHand::SetSyncedActive(GameObject* object, bool active) {
  if (!object) return;
  const GenericManager* hub = GenericManager::Instance.Get();
  if (SyncedItemDisabler* disabler = hub ? hub->syncedItemDisabler.Get() : nullptr)
    disabler->SetObjectActiveSync(*object, active);
  else
    object->SetActive(active);
}

void TunnelsPlayerHand::Start() {
  PlayerHand::Start();
  if (!tunnelsManager) tunnelsManager = THTunnelsManager::Current();
  // The level builder places the gas refills, so the scene cannot name their glows.
  if (batteries.empty())
    for (GlowObject* glow : gameObject().scene().FindObjectsOfType<GlowObject>(true))
      if (glow->gameObject().CompareTag("Battery")) batteries.push_back(glow);
  // Hides the fitted valve until UseValveAdder or AddAll shows it; its active state is how later
  // steps know the valve is on.
  if (GameObject* adder = valveAdder.Get()) adder->SetActive(false);
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_1) return;
  // The host of a two-player game carries the lighter from the start.
  if (TunnelsInventoryMenu* inventory = TunnelsInventory()) inventory->SetLighterIconActive(true);
  ShowTunnelsImage(lighterImage);
  ShowTunnelsImage(lighterBlackImage);
  if (GameNetworking::HorrificOnline())
    if (Lighter* lighter = lighterObj.Get(); lighter && !lighter->IsLit()) lighter->ToggleLighter();
}

void TunnelsPlayerHand::UpdateInteraction(const glm::vec3& direction) {
  RaycastHit hit;
  if (!CastInteraction(direction, DOOR_INTERACTION_DISTANCE, hit)) return;
  GameObject* hitObject = hit.gameObject();
  if (!hitObject) return;
  GameObject& item = ItemOf(*hitObject);
  TunnelsInventoryMenu* inventory = TunnelsInventory();
  const std::string& tag = hitObject->tag;
  if (tag == "Door") {
    if (MovableDoor* door = hitObject->GetComponentInParent<MovableDoor>()) UseDoor(*door);
  } else if (tag == "Key") {
    PickUp(item);
    Count();
    // The item is read again after PickUp, so PickUp must leave the object alive.
    AddKey(TagID::Of(item));
  } else if (tag == "Valve") {
    PickUp(item);
    if (inventory) inventory->SetValveIconActive(true);
    _holdingValve = true;
    Count();
    ShowHint("found_valve");
  } else if (tag == "Saw") {
    PickUp(item);
    if (inventory) inventory->SetSawIconActive(true);
    if (GameObject* message = barMessager.Get()) message->SetActive(false);
    if (GameObject* trigger = sawTrigger.Get()) trigger->SetActive(true);
    HoldingSaw = true;
    Count();
    ShowHint("found_saw");
  } else if (tag == "Oil") {
    PickUp(item);
    if (inventory) inventory->SetOilIconActive(true);
    _holdingOil = true;
    Count();
    ShowHint("found_oil");
  } else if (tag == "Elevator Switch") {
    if (ElevatorSwitch* lift = elevatorSwitch ? elevatorSwitch.Get() : hitObject->GetComponentInParent<ElevatorSwitch>())
      lift->Toggle();
  } else if (tag == "Lever") {
    // The light lever is worked by hand like the elevator's button.
    if (LeverTunnels* lever = hitObject->GetComponentInParent<LeverTunnels>()) lever->Toggle();
  } else if (tag == "Valve Adder") {
    UseValveAdder(*hitObject);
  } else if (tag == "Bar Message") {
    if (GameObject* message = barMessager.Get()) message->SetActive(false);
    if (BarCutter* cutter = barCutter.Get()) cutter->RemoveGlow();
    ShowHint("need_saw");
  } else if (tag == "Telephone") {
    UseTelephone(*hitObject);
  } else if (tag == "Lighter") {
    TakeLighter(item);
  } else if (tag == "Battery") {
    TakeBattery(item);
  }
}

// Each use does one step at most: one fits the valve, a later one applies the oil, so a player
// holding both must use it twice. The two steps count separately, as 2 of the 11.
void TunnelsPlayerHand::UseValveAdder(GameObject& hitObject) {
  TunnelsInventoryMenu* inventory = TunnelsInventory();
  GameObject* adder = valveAdder.Get();
  if (_holdingValve) {
    if (AudioSource* source = audioSource.Get()) source->Play();
    SetSyncedActive(adder, true);
    _holdingValve = false;
    Count();
    if (inventory) inventory->SetValveIconActive(false);
    return;
  }
  // Tests the object rather than a flag of this hand, so a valve shown through AddAll counts too.
  if (!adder || !adder->activeSelf()) {
    ShowHint("need_valve");
    return;
  }
  if (_oilUsed) return;
  if (!_holdingOil) {
    ShowHint("need_oil");
    return;
  }
  _oilUsed = true;
  _holdingOil = false;
  if (Remote_Train* train = remoteTrain.Get())
    train->CoolEndDoorAnimation();
  else
    DoorUnlockAnimation();
  hitObject.SetActive(false);
  Count();
  if (inventory) inventory->SetOilIconActive(false);
}

void TunnelsPlayerHand::UseTelephone(GameObject& hitObject) {
  if (_phoneUsed) return;
  RemoveGlow(&ItemOf(hitObject));
  const THTunnelsManager* tension = tunnelsManager.Get();
  // Without light the call is refused before _phoneUsed is set, so the player can try again later.
  // With no manager the light is taken as on.
  if (tension && !tension->IsLightEnabled()) {
    ShowHint("need_light");
    return;
  }
  _phoneUsed = true;
  Count();
  if (AudioSource* dial = ItemOf(hitObject).GetComponent<AudioSource>()) dial->Play();
  ShowHint("dial_story_1");
  if (GenericManager* hub = GenericManager::Instance.Get()) hub->StartRoutine(PhoneAnim());
}

void TunnelsPlayerHand::TakeLighter(GameObject& item) {
  PickUp(item);
  if (TunnelsInventoryMenu* inventory = TunnelsInventory()) inventory->SetLighterIconActive(true);
  for (const Handle<GlowObject>& glow : batteries)
    if (GlowObject* g = glow.Get()) g->SetEnabled(true);
  ShowTunnelsImage(lighterImage);
  ShowTunnelsImage(lighterBlackImage);
  Count();
  ShowHint("found_lighter");
}

// A refill is spent only when it can be used: without the lighter or an indicator, or with the gas
// full, the item stays where it is. Refills do not count as progress.
void TunnelsPlayerHand::TakeBattery(GameObject& item) {
  if (!FoundLighter()) return;
  LighterBatteryIndicator* gas = lighterBatteryIndicator.Get();
  if (!gas) return;
  if (gas->IsFull()) {
    ShowHint("gas_full");
    return;
  }
  gas->AddBattery();
  PickUp(item);
  if (!_foundBattery) {
    _foundBattery = true;
    ShowHint("found_gas");
  }
}

// Clamps before rounding, so a negative remainder reads 0; 2.5 reads 2 and 3.5 reads 4.
std::string TunnelsPlayerHand::CountdownText(float remaining) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  return std::to_string(static_cast<int>(std::nearbyint(std::max(remaining, 0.0f))));
}

// With the default delay the waits add up to 1 + 5 + 1 = 7 seconds, besides the fades, before the
// second hint and the hard phase.
Routine TunnelsPlayerHand::PhoneAnim() {
  GenericManager* hub = GenericManager::Instance.Get();
  co_await Seconds(delay);
  if (hub) co_await hub->FadeInCoroutine(PHONE_FADE_SPEED);
  co_await Seconds(PHONE_CALL_SECONDS);
  if (hub) co_await hub->FadeOutCoroutine(PHONE_FADE_SPEED);
  co_await Seconds(delay);
  ShowHint("dial_story_2");
  if (THTunnelsManager* tension = tunnelsManager.Get()) tension->IsHard = true;
  // In a network game the Remote_Train is given the delay and this hand runs neither countdown nor
  // arrival, so _countdown stays 0.
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF) {
    if (Remote_Train* train = remoteTrain.Get()) train->CallTrain(static_cast<float>(trainDelay));
    co_return;
  }
  UiController* ui = hub ? hub->uiController.Get() : nullptr;
  // The panel is toggled, not set: this call and the one after the loop must stay paired, or the
  // panel ends in the wrong state.
  if (ui) ui->TogglePanel(trainArrivalCanvasGroup.Get());
  _countdown = static_cast<float>(trainDelay);
  while (_countdown > 0) {
    if (Label* label = trainArrival.Get()) label->text = CountdownText(_countdown);
    // The clamp lands on exactly 0, which ends the loop and is what TrainCountdown reports
    // afterwards. The label is written before the subtraction, so it opens at the full delay, 60
    // by default.
    _countdown = std::max(_countdown - Time::deltaTime(), 0.0f);
    co_await NextFrame();
  }
  if (ui) ui->TogglePanel(trainArrivalCanvasGroup.Get());
  if (hub) hub->StartRoutine(TrainArrival());
}

// The sound's volume is the clock: from volume 1, at the default 0.1 per second, the arrival takes
// about ten seconds, the time t also needs to reach 1. TrainArrived is set only once the volume is
// down to 0. Without a sound the first pass ends the routine, with the train unmoved.
Routine TunnelsPlayerHand::TrainArrival() {
  THTunnelsManager* tension = tunnelsManager.Get();
  if (tension) tension->TrainArriving = true;
  AudioSource* sound = trainAudioSource.Get();
  if (sound) sound->Play();
  float t = 0;
  for (;;) {
    if (!sound || sound->volume <= 0) {
      if (sound) sound->Stop();
      if (tension) tension->TrainArrived = true;
      co_return;
    }
    if (GameObject* train = trainObj.Get()) {
      glm::vec3 at = train->transform().position();
      // Each frame closes a share of the gap still left, not of the whole way: at t = 0.5 a gap of
      // 40 shrinks to 20, and at t = 1 the train lands on trainTarget.
      at.z += (trainTarget - at.z) * SmootherStep(t);
      train->transform().SetPosition(at);
    }
    sound->volume = std::max(sound->volume - Time::deltaTime() * trainSlowSpeed, 0.0f);
    co_await NextFrame();
    t = std::min(t + Time::deltaTime() * trainSpeed, 1.0f);
  }
}

void TunnelsPlayerHand::AddAll() {
  SetSyncedActive(valveAdder.Get(), true);
  DoorUnlockAnimation();
}

void TunnelsPlayerHand::DoorUnlockAnimation() {
  if (Animator* door = endDoorAnimation.Get()) door->Play("Door Unlocker");
  if (AudioSource* sound = endDoorAudioSource.Get()) sound->Play();
}

void TunnelsPlayerHand::ResetTrain() {
  GameObject* train = trainObj.Get();
  if (!train) return;
  glm::vec3 at = train->transform().position();
  at.z = trainStart;
  train->transform().SetPosition(at);
}

bool TunnelsPlayerHand::IsDone() const {
  const GameObject* adder = valveAdder.Get();
  return adder && adder->activeSelf() && _oilUsed;
}

float TunnelsPlayerHand::GetRawPercentage() const {
  return static_cast<float>(_interactionCount) / static_cast<float>(TOTAL_INTERACTIONS);
}

float TunnelsPlayerHand::GetPercentComplete() const {
  return std::min(GetRawPercentage(), percentCompleteClampRange.rangeEnd);
}

// Plain distance over all three axes, the limit included; walls in between are not considered. An
// unlit or missing lighter lights nothing.
bool TunnelsPlayerHand::IsObjectLitBylight(const glm::vec3& pos) const {
  const Lighter* lighter = lighterObj.Get();
  if (!lighter || !lighter->IsLit()) return false;
  return glm::length(pos - lighter->transform().position()) <= lighterRange;
}

void TunnelsPlayerHand::UpdateOutlineObjects(ObjectOutline& currentOutline) {
  if (currentOutline.gameObject().tag == "Battery" && !FoundLighter()) return;
  bool show = WithinShowDistance(currentOutline, outlineShowDistance);
  const THTunnelsManager* tension = tunnelsManager.Get();
  // Nearness is settled first; only in a dark area, or with the level's light off, must the
  // lighter also reach the outline's centre.
  if (show && (currentOutline.isInDarkArea || (tension && !tension->IsLightEnabled())))
    show = IsObjectLitBylight(currentOutline.Center());
  if (currentOutline.enabled() != show) currentOutline.SetEnabled(show);
}

}  // namespace lurk
