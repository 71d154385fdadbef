/*
 * Decides what the farm player's hand does with the object it points at, and which objects are
 * outlined. UpdateInteraction casts a ray and tries the hit as a trapdoor, then a fixture, then an
 * item, with a separate reach for each. An item whose outline is off is refused, so
 * UpdateOutlineObjects, which weighs distance, tools and hints, also limits what reaches UseItem.
 * The holding flags and holdingJerrycanId carry the result of a pickup into later choices.
 * Progress comes from the fuel button alone.
 */
#include "game/items/FarmPlayerHand.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/items/FarmInventoryMenu.h"
#include "game/items/GlowObject.h"
#include "game/items/JerrycanBob.h"
#include "game/items/ObjectOutline.h"
#include "game/levels/FarmLevelManager.h"
#include "game/levels/Rain.h"
#include "game/levels/TagID.h"
#include "game/net/GameNetworking.h"
#include "game/player/Crouch.h"
#include "game/world/Drawer.h"
#include "game/world/Fan.h"
#include "game/world/FuelButton.h"
#include "game/world/MovableDoor.h"
#include "game/world/ScrewRotator.h"
#include "game/world/ShedLightToggle.h"
#include "game/world/SimpleDoor.h"
#include "game/world/SlideDoor.h"
#include "game/world/Trapdoor.h"
#include "game/world/WoodLocker.h"

namespace lurk {

namespace {
// Null when there is no hub or its menu is of another type; callers then skip the icon but still
// change what the hand holds.
FarmInventoryMenu* FarmInventory() {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? dynamic_cast<FarmInventoryMenu*>(hub->inventoryMenu.Get()) : nullptr;
}

// Also used for keys. A missing tag gives 0, which TakeJerrycan refuses.
int CanNumber(const GameObject& item) {
  const TagID* tag = item.GetComponentInChildren<TagID>(true);
  return tag ? tag->id : 0;
}

// The horizontal reach of doors and fixtures.
constexpr float FIXTURE_REACH = 3;
}  // namespace

void FarmPlayerHand::Start() {
  PlayerHand::Start();
  Scene& scene = gameObject().scene();
  // The scene is searched only for handles left unset, so an assigned object wins.
  if (!fuelButton) fuelButton = scene.FindObjectOfType<FuelButton>(true);
  if (!jerrycanBob) jerrycanBob = scene.FindObjectOfType<JerrycanBob>(true);
  if (!farmLevelManager) farmLevelManager = scene.FindObjectOfType<FarmLevelManager>(true);
  if (!rain) rain = scene.FindObjectOfType<Rain>(true);
  if (!woodLocker) woodLocker = scene.FindObjectOfType<WoodLocker>(true);
  if (!shedLightToggle) shedLightToggle = scene.FindObjectOfType<ShedLightToggle>(true);
}

void FarmPlayerHand::DropGripper() {
  _holdingGripper = false;
  if (FarmInventoryMenu* inventory = FarmInventory()) inventory->SetGripperIconActive(false);
}

void FarmPlayerHand::DropScrewdriver() {
  _holdingScrewdriver = false;
  if (FarmInventoryMenu* inventory = FarmInventory()) inventory->SetScrewdriverIconActive(false);
}

bool FarmPlayerHand::FullyCrouched() const {
  const Crouch* c = crouch.Get();
  return c && c->ActuallyCrouched();
}

void FarmPlayerHand::UpdateInteraction(const glm::vec3& direction) {
  RaycastHit hit;
  if (!CastInteraction(direction, hatchInteractionDistance, hit)) return;
  GameObject* hitObject = hit.gameObject();
  if (!hitObject) return;
  // Handled before the distance tests below, so only the length of the ray limits a trapdoor.
  if (hitObject->CompareTag("Trapdoor")) {
    if (Trapdoor* hatch = hitObject->GetComponentInParent<Trapdoor>()) hatch->OpenOrClose();
    return;
  }
  const GameObject* cam = camTransform.Get();
  if (!cam) return;
  // Height is ignored and the distance stays squared, to be compared with 3 * 3 = 9. Offsets of 2
  // and 2 give 8 and are in reach; 2 and 2.5 give 10.25 and are not.
  const float sqr = CommonUtils::Get2DSqrDistance(cam->transform().position(), hit.point);
  if (sqr >= FIXTURE_REACH * FIXTURE_REACH) return;
  // A fixture's tag ends the interaction even if nothing opened, so a fixture is never also tried
  // as an item.
  if (UseFixture(*hitObject)) return;
  if (sqr >= objectInteractionDistance * objectInteractionDistance) return;
  // Only what is outlined now can be taken.
  GameObject& item = ItemOf(*hitObject);
  const ObjectOutline* outline = item.GetComponentInChildren<ObjectOutline>(true);
  // An object with no outline at all passes this test; only one that is switched off blocks the
  // pickup.
  if (outline && !outline->enabled()) return;
  UseItem(*hitObject);
}

// Returns whether the tag belongs to a fixture, not whether using it worked: a locked slide door
// shows its hint and still gives true.
bool FarmPlayerHand::UseFixture(GameObject& hitObject) {
  const std::string& tag = hitObject.tag;
  if (tag == "Door") {
    if (MovableDoor* door = hitObject.GetComponentInParent<MovableDoor>()) UseDoor(*door);
  } else if (tag == "Slide Door") {
    SlideDoor* door = hitObject.GetComponentInParent<SlideDoor>();
    if (door && !door->Locked()) door->OpenOrClose();
    else if (door) ShowHint("locker_door");
  } else if (tag == "Safe Box") {
    if (SimpleDoor* door = hitObject.GetComponentInParent<SimpleDoor>()) door->OpenOrClose();
  } else if (tag == "Drawer") {
    if (Drawer* drawer = hitObject.GetComponentInParent<Drawer>()) drawer->OpenOrClose();
  } else if (tag == "Fuse Box") {
    // The level's assigned toggle comes first; the hit object's parents are searched only if there
    // is none.
    ShedLightToggle* box = shedLightToggle ? shedLightToggle.Get() : hitObject.GetComponentInParent<ShedLightToggle>();
    if (box) box->TurnOn();
  } else if (tag == "Heavy Door") {
    ShowHint("jammed_door");
  } else if (tag == "Wood Locker") {
    // Its outline only shows to a player with the hammer, so it is a fixture: without the
    // hammer the hand still says what would break the chain.
    UseWoodLocker(hitObject);
  } else {
    return false;
  }
  return true;
}

void FarmPlayerHand::UseItem(GameObject& hitObject) {
  GameObject& item = ItemOf(hitObject);
  const std::string& tag = hitObject.tag;
  FarmInventoryMenu* inventory = FarmInventory();
  if (tag == "Key") {
    AddKey(CanNumber(item));
    PickUp(item);
    // Finding the key settles the search, so the notes lose their glow and outline as if they had
    // been read.
    InteractBloknot();
    ShowHint("found_key");
  } else if (tag == "Hammer") {
    _holdingHammer = true;
    PickUp(item);
    if (inventory) inventory->SetHammerIconActive(true);
    ShowHint("found_hammer");
  } else if (tag == "Gripper") {
    _holdingGripper = true;
    PickUp(item);
    if (inventory) inventory->SetGripperIconActive(true);
    ShowHint("found_grip");
  } else if (tag == "Screwdriver") {
    _holdingScrewdriver = true;
    PickUp(item);
    if (inventory) inventory->SetScrewdriverIconActive(true);
    ShowHint("found_screwdriver");
  } else if (tag == "Screw") {
    // Standing at a screw with the screwdriver, the hand kneels to it.
    const ScrewRotator* screw = hitObject.GetComponentInParent<ScrewRotator>();
    Crouch* c = crouch.Get();
    // The screwdriver needs no test here: a screw's outline is lit only while it is held, and an
    // unlit one was refused earlier. Asking for UP keeps the toggle from making a crouched player
    // stand.
    if (screw && c && screw->InTrigger() && c->CrouchStatus == Crouch::Status::UP) c->ToggleCrouch();
  } else if (tag == "Bell Control") {
    _holdingRemote = true;
    if (Image* button = controlImage.Get()) {
      button->gameObject().SetActive(true);
      button->SetEnabled(true);
    }
    PickUp(item);
    if (inventory) inventory->AddRemote();
    ShowHint("found_bell_control");
  } else if (tag == "Bloknot") {
    InteractBloknot();
    const FarmLevelManager* level = farmLevelManager.Get();
    // The key's hint appears only while no key id has been collected.
    if (ids.empty() && level)
      if (GenericManager* hub = GenericManager::Instance.Get()) hub->ShowHintRaw(level->KeyPaperHint());
  } else if (tag == "Fan") {
    Fan* fan = hitObject.GetComponentInParent<Fan>();
    // The collider may sit beside the fan instead of under it, so the item's children are searched
    // next.
    if (!fan) fan = item.GetComponentInChildren<Fan>();
    if (fan) fan->isRotating = !fan->isRotating;
  } else if (tag == "Jerrycan") {
    TakeJerrycan(hitObject);
  }
}

void FarmPlayerHand::UseWoodLocker(GameObject& hitObject) {
  RemoveGlow(&ItemOf(hitObject));
  // Tested before the hammer, so a player with both is told about the heavy can and the locker
  // stays whole.
  if (holdingJerrycanId != 0) {
    ShowHint("cannot_break_cus_heavy_obj");
  } else if (_holdingHammer) {
    WoodLocker* locker = woodLocker ? woodLocker.Get() : hitObject.GetComponentInParent<WoodLocker>();
    if (locker && !locker->Broken()) locker->Broke();
  } else {
    ShowHint("break_padlock");
  }
}

void FarmPlayerHand::TakeJerrycan(GameObject& hitObject) {
  GameObject& can = ItemOf(hitObject);
  const ObjectOutline* outline = can.GetComponentInChildren<ObjectOutline>(true);
  JerrycanBob* bob = jerrycanBob.Get();
  // A can needs its number (1 and up) to be carried and poured.
  const int number = CanNumber(can);
  // Every refusal comes before the first change. Since holdingJerrycanId 0 means empty hands, a
  // can numbered 0 would be carried without counting as carried.
  if ((outline && outline->IgnoreActivation()) || !bob || bob->IsAnimating() || holdingJerrycanId != 0 || number <= 0) return;
  holdingJerrycanId = number;
  PickUp(can);
  bob->StartPickupAnimation(holdingJerrycanId);
  // Picking up a can asks for the rain only in an offline game.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    if (Rain* storm = rain.Get()) storm->StartRainLaterIfFirstTime();
  // From here on it is for the first can only: the hint, and the car's fuel cap being allowed its
  // outline and glow.
  if (_displayedJerrycanMessage) return;
  _displayedJerrycanMessage = true;
  ShowHint("found_jerrycan");
  if (ObjectOutline* cap = carFuelOutline.Get()) cap->SetIgnoreActivation(false);
  if (GlowObject* glow = carFuelGlow.Get()) glow->SetEnabled(true);
}

void FarmPlayerHand::InteractBloknot() {
  // Reached from both the key and the notes, in either order; only the first call has an effect.
  if (_foundKeyHint) return;
  _foundKeyHint = true;
  RemoveGlow(bloknotObj.Get());
  if (ObjectOutline* outline = bloknotOutline.Get()) outline->SetIgnoreActivation(true);
}

void FarmPlayerHand::UpdateOutlineObjects(ObjectOutline& currentOutline) {
  const std::string& tag = currentOutline.gameObject().tag;
  bool show = false;
  if (tag == "Wood Locker") {
    // Returns without touching the outline, so without the hammer it keeps whatever state it had.
    if (!_holdingHammer) return;
    const WoodLocker* locker = woodLocker.Get();
    show = !(locker && locker->Broken()) && WithinShowDistance(currentOutline, outlineShowDistance);
  } else if (tag == "Jerrycan") {
    show = holdingJerrycanId == 0 && WithinShowDistance(currentOutline, outlineShowDistance);
  } else if (tag == "Screw") {
    const ScrewRotator* a = screwA.Get();
    // An outline not under screwA is taken to belong to screwB, so a third screw would follow
    // screwB's state.
    const ScrewRotator* screw = a && currentOutline.transform().IsChildOf(a->transform()) ? a : screwB.Get();
    show = _holdingScrewdriver && !(screw && screw->Finished()) && WithinShowDistance(currentOutline, outlineShowDistance);
  } else if (tag == "Key" && !_foundKeyHint) {
    const FarmLevelManager* level = farmLevelManager.Get();
    // Until the notes are read or a key is found, a key shows only within its own hidden-key
    // distance, and where the level demands it only to a fully crouched player. Afterwards it
    // falls to the ordinary distance rule below.
    show = !(level && level->KeyNeedCrouch() && !FullyCrouched()) && WithinShowDistance(currentOutline, hiddenKeyOutlineSeeDistance);
  } else {
    show = WithinShowDistance(currentOutline, outlineShowDistance);
  }
  // Written only on a change, so an outline already in the right state is not set again.
  if (currentOutline.enabled() != show) currentOutline.SetEnabled(show);
}

// Without a fuel button the progress counts as 0, which GetPercentComplete may still raise to its
// lower bound.
float FarmPlayerHand::GetRawPercentage() const {
  const FuelButton* fuel = fuelButton.Get();
  return fuel ? fuel->GetProgress() : 0;
}

float FarmPlayerHand::GetPercentComplete() const {
  // The bounds can hide the true ends: with a range ending at 0.75, a full progress of 1 is
  // reported as 0.75.
  return Mathf::Clamp(GetRawPercentage(), percentCompleteClampRange.rangeStart, percentCompleteClampRange.rangeEnd);
}

}  // namespace lurk
