/*
 * Turns what the player aims at into hospital actions and tracks progress along the two ways out.
 * UpdateInteraction casts a ray and chooses by tag: doors and fixtures act directly, while items
 * must be nearer and outlined before UseItem passes them to a Take or Use method. Those methods
 * set the flags and counters that later steps test, such as the digit count for the safe and the
 * card flags for the computer door. FindLevelPieces fills empty scene handles at start, and the
 * inventory, hints and glows are told as things change.
 */
#include "game/items/HospitalPlayerHand.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/core/HintView.h"
#include "engine/core/Random.h"
#include "game/items/Crowbar.h"
#include "game/items/FlashlightController.h"
#include "game/items/GlowObject.h"
#include "game/items/HospitalInventoryMenu.h"
#include "game/items/ObjectOutline.h"
#include "game/levels/LightController.h"
#include "game/levels/TagID.h"
#include "game/monster/THHospitalManager.h"
#include "game/player/KeyboardHelper.h"
#include "game/world/BoardBarrier.h"
#include "game/world/Computer.h"
#include "game/world/Drawer.h"
#include "game/world/EndDoor.h"
#include "game/world/FuseBox.h"
#include "game/world/MovableDoor.h"
#include "game/world/SecurityCard.h"
#include "game/world/SimpleDoor.h"

namespace lurk {

namespace {
constexpr char PASSWORD_PLACEHOLDER = '_';

// Gives null when there is no hub or its menu is not the hospital's; callers then skip the
// inventory update and carry on with the rest.
HospitalInventoryMenu* HospitalInventory() {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? dynamic_cast<HospitalInventoryMenu*>(hub->inventoryMenu.Get()) : nullptr;
}

void ShowObject(const Handle<GameObject>& object) {
  if (GameObject* o = object.Get()) o->SetActive(true);
}

void ShowImage(const Handle<Image>& image) {
  if (Image* i = image.Get()) i->SetEnabled(true);
}

template <typename T>
void FindIfEmpty(Scene& scene, Handle<T>& field) {
  if (!field) field = scene.FindObjectOfType<T>();
}

bool HardModeOn() {
  const GameSettings* settings = GameSettings::Instance.Get();
  return settings && settings->HardMode();
}
}  // namespace

bool HospitalPlayerHand::FlashlightLit() const {
  const FlashlightController* flashlight = flashlightController.Get();
  return flashlight && flashlight->IsLightOn();
}

// With ids {1, 4, 2} and a master key id of 4 the result is 2.
int HospitalPlayerHand::DoorKeysHeld() const {
  return static_cast<int>(std::count_if(ids.begin(), ids.end(), [this](int id) { return id != masterKeyLockID; }));
}

void HospitalPlayerHand::Start() {
  PlayerHand::Start();
  FindLevelPieces();
}

void HospitalPlayerHand::FindLevelPieces() {
  Scene& scene = gameObject().scene();
  FindIfEmpty(scene, computer);
  FindIfEmpty(scene, crowBar);
  FindIfEmpty(scene, fuseBox);
  if (!securityCard) securityCard = SecurityCard::Instance;
  if (!lightController) lightController = LightController::Instance;
  if (!electronicDoor)
    for (EndDoor* door : scene.FindObjectsOfType<EndDoor>(true))
      if (door->gameObject().CompareTag("Door Computer")) electronicDoor = door;
  // Emptiness is noted before the loop because the loop fills these lists. Testing them inside it
  // would stop after the first match, so five batteries would yield one glow. A list set in the
  // editor is left as it is.
  const bool noBatteries = batteries.empty(), noInfos = infoCollectors.empty(), noBoards = boardBarriersGlow.empty();
  for (GlowObject* glow : scene.FindObjectsOfType<GlowObject>(true)) {
    const GameObject& owner = glow->gameObject();
    if (noBatteries && owner.CompareTag("Battery")) batteries.push_back(glow);
    if (noInfos && owner.CompareTag("Info Collector")) infoCollectors.push_back(glow);
    if (noBoards && owner.CompareTag("Board Barrier")) boardBarriersGlow.push_back(glow);
  }
  if (boardBarriersOutline.empty())
    for (ObjectOutline* outline : scene.FindObjectsOfType<ObjectOutline>(true))
      if (outline->gameObject().CompareTag("Board Barrier")) boardBarriersOutline.push_back(outline);
}

LightLevel HospitalPlayerHand::BuildingLightLevel() const {
  const LightController* building = lightController.Get();
  return building ? building->LightIntensity() : lightLevel;
}

void HospitalPlayerHand::UpdateInteraction(const glm::vec3& direction) {
  RaycastHit hit;
  // The ray reaches as far as doors allow; the last branch applies the shorter limit for items.
  if (!CastInteraction(direction, DOOR_INTERACTION_DISTANCE, hit)) return;
  GameObject* hitObject = hit.gameObject();
  if (!hitObject) return;
  const std::string& tag = hitObject->tag;
  if (tag == "Door") {
    // In the dark with the flashlight off, a door does nothing and gives no hint.
    if (FlashlightLit() || BuildingLightLevel() != LightLevel::LOW)
      if (MovableDoor* door = hitObject->GetComponentInParent<MovableDoor>()) UseDoorWithLight(*door);
  } else if (tag == "Door Computer") {
    UseDoorComputer();
  } else if (tag == "Computer") {
    if (Computer* pc = computer ? computer.Get() : hitObject->GetComponentInParent<Computer>()) pc->Interact();
  } else if (tag == "Drawer") {
    if (Drawer* drawer = hitObject->GetComponentInParent<Drawer>()) drawer->OpenOrClose();
  } else if (tag == "Heavy Door") {
    ShowHint("heavy_door");
  } else if (tag == "Permanent Door") {
    ShowHint("permanent_door");
  } else if (tag == "Locked Cabinet") {
    ShowHint("cabinet_locked");
  } else if (tag == "Final Door") {
    EndDoor* door = woodDoor.Get();
    if (IsHoldingKey(masterKeyLockID) && door)
      door->PlayerWin();
    else
      ShowHint("need_key");
  } else {
    const GameObject* cam = camTransform.Get();
    // Both sides are squared, which avoids a root: with a limit of 1.8 the bound is 3.24, so an
    // item 1.5 away (2.25) is in reach and one at exactly 1.8 is not.
    if (!cam || CommonUtils::Get2DSqrDistance(cam->transform().position(), hit.point) >=
                    objectInteractionDistance * objectInteractionDistance)
      return;
    // Only what is outlined now can be taken.
    GameObject& item = ItemOf(*hitObject);
    const ObjectOutline* outline = item.GetComponentInChildren<ObjectOutline>(true);
    // An item that has no outline at all passes this test; only a disabled outline blocks it.
    if (outline && !outline->enabled()) return;
    UseItem(*hitObject);
  }
}

void HospitalPlayerHand::UseDoorWithLight(MovableDoor& door) {
  // The dark room needs the flashlight in hand even when the building is lit. While that door is
  // still locked the call goes on, so the usual locked-door handling runs.
  if (&door == darkRoomDoor.Get() && !door.Locked() && !_holdingFlashlight) return;
  // Remembered so that TakeKey can give a special hint when the matching key turns up.
  if (door.Locked() && door.KeyID() == doorFloorLockID && !IsHoldingKey(door.KeyID()))
    _triedOpenDoorFloorWithoutSucess = true;
  UseDoor(door);
}

void HospitalPlayerHand::UseItem(GameObject& hitObject) {
  GameObject& item = ItemOf(hitObject);
  const std::string& tag = hitObject.tag;
  if (tag == "Fuse Box") {
    UseFuseBox(hitObject);
  } else if (tag == "Info Collector") {
    TakeInfo(item);
  } else if (tag == "Flashlight") {
    TakeFlashlight(item);
  } else if (tag == "Key") {
    TakeKey(item);
  } else if (tag == "Security Card") {
    TakeCard(item);
  } else if (tag == "Crow Bar") {
    TakeCrowbar(item);
  } else if (tag == "Board Barrier") {
    UseBoardBarrier(hitObject);
  } else if (tag == "Battery") {
    TakeBattery(item);
  } else if (tag == "Paper") {
    TakePaper(item);
  } else if (tag == "Safe Box") {
    UseSafeBox(hitObject);
  }
}

void HospitalPlayerHand::UseDoorComputer() {
  const Computer* pc = computer.Get();
  SecurityCard* card = securityCard.Get();
  // The tests follow the card's route, and each hint names the first step not yet done: pick the
  // card up, put it in the computer, make it ready, then take it back. _gotCard stays true while
  // the card is in the computer, so _cardReady is what tells that it was taken again.
  if (!_gotCard) {
    ShowHint("door_need_card");
  } else if (!pc || !pc->CardInserted()) {
    ShowHint("invalid_card");
  } else if (!card || !card->IsReady()) {
    ShowHint("not_ready_card");
  } else if (_cardReady) {
    card->Unlock();
    if (EndDoor* door = electronicDoor.Get()) door->PlayerWin();
  } else {
    ShowHint("card_in_pc");
  }
}

void HospitalPlayerHand::UseFuseBox(GameObject& hitObject) {
  FuseBox* box = fuseBox ? fuseBox.Get() : hitObject.GetComponentInParent<FuseBox>();
  if (!box) return;
  // The glow ends at the first attempt, whatever comes of turning the box on.
  RemoveGlow(&box->gameObject());
  box->TryTurnOn();
}

void HospitalPlayerHand::TakeInfo(GameObject& item) {
  PickUp(item);
  // More collectors than facts: the extra ones teach nothing.
  if (_cardOnwerInfos.empty()) return;
  // Draws a fact without repeats: from {0, 2, 3}, index 1 takes fact 2 and leaves {0, 3}. The
  // index must stay below the size, or the read and the erase would go past the end.
  const int index = Random::Range(0, static_cast<int>(_cardOnwerInfos.size()));
  const int fact = _cardOnwerInfos[static_cast<size_t>(index)];
  _cardOnwerInfos.erase(_cardOnwerInfos.begin() + index);
  static constexpr const char* FACT_HINTS[CARD_FACTS] = {"info_name", "info_date", "info_id", "info_password"};
  if (SecurityCard* card = securityCard.Get()) {
    // A fact's number indexes the hints, these pointers and the defaults alike, so the three
    // arrays must keep the same order and CARD_FACTS entries.
    std::string* facts[CARD_FACTS] = {&card->ownerName, &card->ownerDate, &card->ownerID, &card->ownerKey};
    const std::string defaults[CARD_FACTS] = {SecurityCard::DEFAULT_NAME, SecurityCard::defaultDate,
                                              SecurityCard::DEFAULT_ID, SecurityCard::DEFAULT_KEY};
    *facts[fact] = defaults[fact];
  }
  if (HospitalInventoryMenu* inventory = HospitalInventory()) inventory->IncrementInfos();
  ShowHint(FACT_HINTS[fact]);
}

void HospitalPlayerHand::TakeCard(GameObject& item) {
  // The card is taken twice: first where it is found, then from the computer. Only the second time
  // sets _cardReady, which the computer door requires, and only the first shows the hint.
  const bool firstTime = !_gotCard;
  if (firstTime)
    _gotCard = true;
  else
    _cardReady = true;
  if (SecurityCard* card = securityCard.Get()) card->PlayerHasCard = true;
  if (HospitalInventoryMenu* inventory = HospitalInventory()) inventory->SetCardIconActive(true);
  PickUp(item);
  if (firstTime) ShowHint("found_card");
}

void HospitalPlayerHand::TakeCrowbar(GameObject& item) {
  _holdingCrowbar = true;
  PickUp(item);
  // Boards may be outlined only from now on, when there is a tool to remove them.
  for (const Handle<ObjectOutline>& outline : boardBarriersOutline)
    if (ObjectOutline* o = outline.Get()) o->SetIgnoreActivation(false);
  if (HospitalInventoryMenu* inventory = HospitalInventory()) inventory->SetCrowbarIconActive(true);
  ShowHint("found_crowbar");
}

void HospitalPlayerHand::UseBoardBarrier(GameObject& hitObject) {
  Crowbar* bar = crowBar.Get();
  // A use during the crowbar's animation is dropped, so a second board cannot start it again
  // midway.
  if (bar && bar->IsPlayingAnim()) return;
  // Trying one board ends the glow on all of them, also without the crowbar, since the player has
  // now noticed what they are.
  for (const Handle<GlowObject>& glow : boardBarriersGlow)
    if (GlowObject* g = glow.Get()) g->RemoveGlow();
  if (!_holdingCrowbar) {
    ShowHint("need_crowbar");
    return;
  }
  if (Transform* parent = hitObject.transform().parent())
    if (ObjectOutline* outline = parent->gameObject().GetComponent<ObjectOutline>()) outline->SetIgnoreActivation(true);
  if (bar) bar->PlayAnim(hitObject.GetComponentInParent<BoardBarrier>());
}

void HospitalPlayerHand::AllowInfoCollectors() {
  for (const Handle<GlowObject>& glow : infoCollectors)
    if (GlowObject* g = glow.Get()) g->SetEnabled(true);
}

// Shared by the pickup and the forced start. Removing the item, the shortened warning delay, the
// tutorial and the hint belong to the pickup alone and stay in TakeFlashlight.
void HospitalPlayerHand::GiveFlashlight() {
  _interactedWithSomething = true;
  _holdingFlashlight = true;
  ShowObject(flashlightRenderer);
  ShowImage(flashlightButton);
  ShowImage(flashlightBatteryIcon);
  // Batteries start to glow only now because UpdateOutlineObjects does not outline them before the
  // flashlight is held.
  for (const Handle<GlowObject>& glow : batteries)
    if (GlowObject* g = glow.Get()) g->SetEnabled(true);
  if (HospitalInventoryMenu* inventory = HospitalInventory()) inventory->AddFlashlight();
}

void HospitalPlayerHand::TakeFlashlight(GameObject& item) {
  GiveFlashlight();
  PickUp(item);
  if (THHospitalManager* tension = enemyManager.Get()) tension->SkipWarningDelay(skipRemaining.GetRandomValue());
  if (!GameSettings::IsHandheld()) {
    KeyboardHelper* helper = keyboardHelper ? keyboardHelper.Get() : gameObject().scene().FindObjectOfType<KeyboardHelper>();
    if (helper) helper->ActivateInventoryTutorial();
  }
  ShowHint("found_flashlight");
}

void HospitalPlayerHand::ForceFlashlightOnStart() { GiveFlashlight(); }

void HospitalPlayerHand::TakeKey(GameObject& item) {
  _interactedWithSomething = true;
  PickUp(item);
  const int id = TagID::Of(item);
  // The master key goes into ids by its own path and returns early, so it never triggers the
  // door-key hints below.
  if (id == masterKeyLockID) {
    AddMasterKey(id);
    return;
  }
  AddKey(id);
  // The floor door's hint comes before the general one, and clearing the flag keeps it from
  // repeating until that door is tried again without its key.
  if (_triedOpenDoorFloorWithoutSucess && id == doorFloorLockID) {
    ShowHint("found_floor_door_key");
    _triedOpenDoorFloorWithoutSucess = false;
  } else if (DoorKeysHeld() == 1) {
    ShowHint("found_key");
  }
}

void HospitalPlayerHand::AddMasterKey(int id) {
  ids.push_back(id);
  if (HospitalInventoryMenu* inventory = HospitalInventory()) inventory->AddMasterKey();
}

// Works from the item's parent, and its callers run it after PickUp, so a pickup must leave the
// item attached to its drawer.
void HospitalPlayerHand::RemoveDrawerGlow(GameObject& item) {
  Transform* parent = item.transform().parent();
  if (parent && parent->gameObject().CompareTag("Drawer")) RemoveGlow(&parent->gameObject());
}

void HospitalPlayerHand::TakeBattery(GameObject& item) {
  FlashlightController* flashlight = flashlightController.Get();
  if (!flashlight) return;
  // A full flashlight leaves the battery in place for later.
  if (flashlight->IsFull()) {
    ShowHint("battery_full");
    return;
  }
  flashlight->AddBattery();
  PickUp(item);
  RemoveDrawerGlow(item);
  if (!_foundBattery) {
    _foundBattery = true;
    ShowHint("found_battery");
  }
}

void HospitalPlayerHand::TakePaper(GameObject& item) {
  if (_digitsCollected >= maxDigits) return;
  // The digit is the paper's tag number. With 8 digits, "12______" is stripped to "12", a tag of 7
  // makes "127", and the setter pads it to "127_____" and raises the count to 3. A tag above 9
  // would add two characters but count as one digit.
  SetPasswordViewText(GetPasswordViewText() + std::to_string(TagID::Of(item)));
  PickUp(item);
  RemoveDrawerGlow(item);
  if (_digitsCollected == 1) ShowHint("found_number");
  // The setter above has already raised the count, so this paper is included. The comparison is
  // for equality, so the fuse box breaks at the fifth or seventh paper and not again at later
  // ones.
  if (_digitsCollected == (HardModeOn() ? POWER_BREAK_PAPERS_HARD : POWER_BREAK_PAPERS))
    if (FuseBox* box = fuseBox.Get()) box->Broke();
}

void HospitalPlayerHand::UseSafeBox(GameObject& hitObject) {
  if (GlowObject* glow = vaultGlow.Get()) glow->RemoveGlow();
  // Until the code is complete, a use only shows the digits found so far. Afterwards the digits
  // are not used up, so each further use opens or closes the door.
  if (_digitsCollected < maxDigits) {
    ShowHint("need_password");
    if (HintView* view = passwordView.Get()) view->Show(_passwordText);
    return;
  }
  if (SimpleDoor* safe = hitObject.GetComponentInParent<SimpleDoor>()) safe->OpenOrClose();
  if (HospitalInventoryMenu* inventory = HospitalInventory()) inventory->ClearPapers();
}

std::string HospitalPlayerHand::GetPasswordViewText() const {
  std::string text = _passwordText;
  text.erase(std::remove(text.begin(), text.end(), PASSWORD_PLACEHOLDER), text.end());
  return text;
}

// Takes the digits without placeholders and pads them to the code's length; longer text is kept
// whole. Each call counts as one more digit whatever the text holds, so call it once per digit
// found and not merely to refresh the view.
void HospitalPlayerHand::SetPasswordViewText(const std::string& text) {
  _passwordText = text;
  if (static_cast<int>(_passwordText.size()) < maxDigits)
    _passwordText.append(static_cast<size_t>(maxDigits) - _passwordText.size(), PASSWORD_PLACEHOLDER);
  if (HospitalInventoryMenu* inventory = HospitalInventory()) inventory->AddPaper(_passwordText);
  if (HintView* view = passwordView.Get()) view->Show(_passwordText);
  ++_digitsCollected;
}

float HospitalPlayerHand::GetPercentSafeBox() const {
  // Two digits of eight give 0.25; a code length of zero gives 0 instead of a division by zero.
  return maxDigits > 0 ? static_cast<float>(_digitsCollected) / static_cast<float>(maxDigits) : 0;
}

float HospitalPlayerHand::GetPercentCard() const {
  // Counts the facts already drawn from the list: with one left, (4 - 1) * 0.25 = 0.75.
  return static_cast<float>(CARD_FACTS - static_cast<int>(_cardOnwerInfos.size())) * CARD_FACT_SHARE;
}

float HospitalPlayerHand::GetRawPercentage() const { return std::max(GetPercentSafeBox(), GetPercentCard()); }

float HospitalPlayerHand::GetPercentComplete() const {
  // The lower bound applies only after the flashlight or a key has been obtained; before that,
  // progress can be 0.
  const float low = _interactedWithSomething ? percentCompleteClampRange.rangeStart : 0;
  return Mathf::Clamp(GetRawPercentage(), low, percentCompleteClampRange.rangeEnd);
}

HospitalPlayerHand::UserMethod HospitalPlayerHand::GetUserMethod() const {
  // A tie, including the start where both shares are 0, counts as the safe.
  return GetPercentCard() > GetPercentSafeBox() ? UserMethod::CARD_METHOD : UserMethod::SAFEBOX_METHOD;
}

bool HospitalPlayerHand::IsObjectLitBylight(const glm::vec3& pos) const {
  // The lamp lights its own area whatever the flashlight does.
  if (const THHospitalManager* tension = enemyManager.Get(); tension && tension->InLampArea(pos)) return true;
  const FlashlightController* flashlight = flashlightController.Get();
  if (!flashlight || !flashlight->IsLightOn()) return false;
  const Transform* beam = flashlight->GetLightTransform();
  const glm::vec3 toPoint = pos - beam->position();
  if (glm::length(toPoint) > flashlight->GetLightRange()) return false;
  // The light's angle spans the whole cone, so half of it is the limit on either side of the beam:
  // a 60 degree cone lights points less than 30 degrees off its axis.
  return Mathf::Angle(beam->forward(), toPoint) < flashlight->GetLightAngle() / 2;
}

void HospitalPlayerHand::UpdateOutlineObjects(ObjectOutline& currentOutline) {
  const std::string& tag = currentOutline.gameObject().tag;
  // These early returns leave the outline in its present state. As UpdateInteraction refuses items
  // whose outline is disabled, they also decide what can be taken.
  if (tag == "Battery" && !_holdingFlashlight) return;
  if (tag == "Paper" && _digitsCollected >= maxDigits) return;
  if (tag == "Info Collector") {
    const Computer* pc = computer.Get();
    if (!pc || !pc->CardInserted()) return;
  }
  bool show = WithinShowDistance(currentOutline, outlineShowDistance);
  // Light matters only for an object in range that lies in a dark area or a dim building;
  // elsewhere distance alone decides.
  if (show && (currentOutline.isInDarkArea || BuildingLightLevel() == LightLevel::LOW))
    show = IsObjectLitBylight(currentOutline.Center());
  if (currentOutline.enabled() != show) currentOutline.SetEnabled(show);
}

}  // namespace lurk
