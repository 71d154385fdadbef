/*
 * Ties the item classes to the component registry by name and reports what the player carries as
 * JSON. Registration lists the fields and methods that can be reached by string, and a separate
 * function adds the hub's own item handles. The report then starts from that hub: it takes the
 * menu from it and the hand from PlayerHand::Current, and narrows the hand to the hospital's or
 * the tunnels' kind to reach their flashlight or lighter. It only reads, and a piece the level
 * lacks is written as null.
 */
#include "game/items/ItemsComponents.h"

#include "engine/audio/AudioClipCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GenericManager.h"
#include "game/core/HintView.h"
#include "game/items/FlashlightController.h"
#include "game/items/GlowObject.h"
#include "game/items/HospitalInventoryMenu.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/items/LitInteractionObjects.h"
#include "game/items/ObjectOutline.h"
#include "game/items/UnlockButtonEnabler.h"
#include "game/monster/MinMaxRangeCodec.h"
#include "game/monster/THHospitalManager.h"
#include "game/net/SyncedItemDisabler.h"
#include "game/player/Crouch.h"
#include "game/player/KeyboardHelper.h"
#include "game/player/SimpleMoveBob.h"
#include "game/player/SimplePerlinShake.h"
#include "game/levels/LightController.h"
#include "game/world/Computer.h"
#include "game/world/EndDoor.h"
#include "game/world/FuseBox.h"
#include "game/world/SecurityCard.h"
#include "game/world/MovableDoor.h"
#include "engine/anim/Animator.h"
#include "game/items/Crowbar.h"
#include "game/items/Lighter.h"
#include "game/items/LighterBatteryIndicator.h"
#include "game/items/TunnelsInventoryMenu.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/monster/THTunnelsManager.h"
#include "game/net/Remote_Train.h"
#include "game/world/BarCutter.h"
#include "game/world/ElevatorSwitch.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace lurk {

// Each Add call names a type and passes a lambda that fills its field set. A second template
// argument gives the parent type, and parents are registered before the types that name them, so
// keep that order when adding one. A derived type lists only what it adds: camTransform appears
// under SimplePlayerHand and is not repeated for the hands below it. The strings are separate from
// the C++ names, so renaming a member leaves its string as it was, and changing a string changes
// the name that data must use.
void RegisterItemsComponents(ComponentRegistry& registry) {
  registry.Add<ObjectOutline>("ObjectOutline", [](FieldSet<ObjectOutline>& f) {
    f.Field("renderers", &ObjectOutline::renderers).Field("highlightColor", &ObjectOutline::highlightColor);
    f.Field("highlightAmount", &ObjectOutline::highlightAmount);
    f.Field("highlightEmission", &ObjectOutline::highlightEmission);
    // The string starts with a capital while the member does not; the two are matched by this call
    // alone, so the spelling in quotes has to stay.
    f.Field("isInDarkArea", &ObjectOutline::isInDarkArea).Field("IgnoreActivation", &ObjectOutline::ignoreActivation);
  });
  registry.Add<LitInteractionObjects>("LitInteractionObjects", [](FieldSet<LitInteractionObjects>& f) {
    f.Field("max", &LitInteractionObjects::max).Field("speed", &LitInteractionObjects::speed);
  });
  registry.Add<GlowObject>("GlowObject", [](FieldSet<GlowObject>& f) {
    f.Field("litInteractionObjects", &GlowObject::litInteractionObjects).Field("objRenderers", &GlowObject::objRenderers);
    f.Method("RemoveGlow", &GlowObject::RemoveGlow);
  });
  registry.Add<SimplePlayerHand>("SimplePlayerHand", [](FieldSet<SimplePlayerHand>& f) {
    f.Field("camTransform", &SimplePlayerHand::camTransform);
  });
  // The middle of the hand chain: it builds on SimplePlayerHand and is itself the parent given for
  // the hospital and tunnels hands, so a field added here concerns both of them.
  registry.Add<PlayerHand, SimplePlayerHand>("PlayerHand", [](FieldSet<PlayerHand>& f) {
    f.Field("percentCompleteClampRange", &PlayerHand::percentCompleteClampRange);
    f.Field("outlineShowDistance", &PlayerHand::outlineShowDistance);
    f.Field("outlineUpdateDelay", &PlayerHand::outlineUpdateDelay).Field("glowObjects", &PlayerHand::glowObjects);
    f.Field("audioSource", &PlayerHand::audioSource);
    f.Method("UnlockInRangeDoor", &PlayerHand::UnlockInRangeDoor);
  });
  // The public field lightLevel is not listed, so it cannot be set by name and starts at the class
  // default, HIGH.
  registry.Add<HospitalPlayerHand, PlayerHand>("HospitalPlayerHand", [](FieldSet<HospitalPlayerHand>& f) {
    using H = HospitalPlayerHand;
    f.Field("woodDoor", &H::woodDoor).Field("flashlightController", &H::flashlightController);
    f.Field("objectInteractionDistance", &H::objectInteractionDistance).Field("vaultGlow", &H::vaultGlow);
    f.Field("batteries", &H::batteries).Field("passwordView", &H::passwordView);
    f.Field("flashlightBatteryIcon", &H::flashlightBatteryIcon).Field("flashlightButton", &H::flashlightButton);
    f.Field("doorFloorLockID", &H::doorFloorLockID).Field("masterKeyLockID", &H::masterKeyLockID);
    f.Field("skipRemaining", &H::skipRemaining).Field("darkRoomDoor", &H::darkRoomDoor);
    f.Field("flashlightRenderer", &H::flashlightRenderer).Field("enemyManager", &H::enemyManager);
    f.Field("keyboardHelper", &H::keyboardHelper).Field("maxDigits", &H::maxDigits);
    f.Field("electronicDoor", &H::electronicDoor).Field("computer", &H::computer).Field("crowBar", &H::crowBar);
    f.Field("fuseBox", &H::fuseBox).Field("securityCard", &H::securityCard);
    f.Field("lightController", &H::lightController).Field("boardBarriersGlow", &H::boardBarriersGlow);
    f.Field("infoCollectors", &H::infoCollectors).Field("boardBarriersOutline", &H::boardBarriersOutline);
    // These take no arguments and return nothing, and being registered they can be called by name
    // as well as from C++.
    f.Method("ForceFlashlightOnStart", &H::ForceFlashlightOnStart);
    f.Method("AllowInfoCollectors", &H::AllowInfoCollectors);
  });
  registry.Add<InventoryMenu>("InventoryMenu", [](FieldSet<InventoryMenu>& f) {
    f.Field("keyItem", &InventoryMenu::keyItem).Field("noItemsText", &InventoryMenu::noItemsText);
    f.Field("keyCountText", &InventoryMenu::keyCountText).Field("entrySpacing", &InventoryMenu::entrySpacing);
    // Of the menu's methods only these two are registered. Both test IsOpen first, so a repeated
    // call by name does not flip the panel back.
    f.Method("Open", &InventoryMenu::Open).Method("Close", &InventoryMenu::Close);
  });
  registry.Add<HospitalInventoryMenu, InventoryMenu>("HospitalInventoryMenu", [](FieldSet<HospitalInventoryMenu>& f) {
    using M = HospitalInventoryMenu;
    f.Field("cardItem", &M::cardItem).Field("crowbarItem", &M::crowbarItem);
    f.Field("flashlightItem", &M::flashlightItem).Field("infosItem", &M::infosItem);
    f.Field("masterKeyItem", &M::masterKeyItem).Field("papersItem", &M::papersItem);
    f.Field("infosTextId", &M::infosTextId).Field("papersTextId", &M::papersTextId);
    f.Field("infosText", &M::infosText).Field("papersText", &M::papersText);
  });
  registry.Add<FlashlightController>("FlashlightController", [](FieldSet<FlashlightController>& f) {
    using F = FlashlightController;
    f.Field("turnFailAudio", &F::turnFailAudio).Field("turnOffAudio", &F::turnOffAudio);
    f.Field("turnOnAudio", &F::turnOnAudio).Field("audioSource", &F::audioSource).Field("crouch", &F::crouch);
    f.Field("batteryDecrement", &F::batteryDecrement).Field("blinkLevelTrigger", &F::blinkLevelTrigger);
    f.Field("blinkSpeed", &F::blinkSpeed).Field("flashlightAmountMult", &F::flashlightAmountMult);
    f.Field("flashlightCrouchAmountMult", &F::flashlightCrouchAmountMult);
    f.Field("minimumPosFlashlightMult", &F::minimumPosFlashlightMult);
    f.Field("offsetTransitionFadeSpeed", &F::offsetTransitionFadeSpeed).Field("rotationSpeed", &F::rotationSpeed);
    f.Field("rotSideAmount", &F::rotSideAmount).Field("rotSideCrouchAmount", &F::rotSideCrouchAmount);
    f.Field("valleyTrigger", &F::valleyTrigger).Field("batteryIcon", &F::batteryIcon).Field("lightObj", &F::lightObj);
    f.Field("moveBob", &F::moveBob).Field("perlinShake", &F::perlinShake);
    f.Field("blinkLevel", &F::blinkLevel).Field("zeroLevel", &F::zeroLevel).Field("levels", &F::levels);
    f.Field("camTransform", &F::camTransform).Field("flashlightPivot", &F::flashlightPivot);
    f.Field("lookAtCamera", &F::lookAtCamera).Field("offset", &F::offset).Field("offsetInVision", &F::offsetInVision);
    f.Method("Toggle", &F::Toggle);
  });
  // The alias H is local to its lambda: here it means the tunnels hand, above it meant the
  // hospital one, so lines moved between the two blocks would refer to another class.
  registry.Add<TunnelsPlayerHand, PlayerHand>("TunnelsPlayerHand", [](FieldSet<TunnelsPlayerHand>& f) {
    using H = TunnelsPlayerHand;
    f.Field("remoteTrain", &H::remoteTrain).Field("lighterObj", &H::lighterObj);
    f.Field("lighterBatteryIndicator", &H::lighterBatteryIndicator).Field("barCutter", &H::barCutter);
    f.Field("elevatorSwitch", &H::elevatorSwitch).Field("endDoorAnimation", &H::endDoorAnimation);
    f.Field("endDoorAudioSource", &H::endDoorAudioSource).Field("trainAudioSource", &H::trainAudioSource);
    f.Field("sawTrigger", &H::sawTrigger).Field("barMessager", &H::barMessager).Field("valveAdder", &H::valveAdder);
    f.Field("trainObj", &H::trainObj).Field("trainArrivalCanvasGroup", &H::trainArrivalCanvasGroup);
    f.Field("batteries", &H::batteries).Field("trainArrival", &H::trainArrival).Field("tunnelsManager", &H::tunnelsManager);
    f.Field("trainDelay", &H::trainDelay).Field("lighterRange", &H::lighterRange);
    f.Field("trainSlowSpeed", &H::trainSlowSpeed).Field("trainStart", &H::trainStart);
    f.Field("trainTarget", &H::trainTarget).Field("trainSpeed", &H::trainSpeed).Field("delay", &H::delay);
    f.Field("lighterImage", &H::lighterImage).Field("lighterBlackImage", &H::lighterBlackImage);
    f.Method("AddAll", &H::AddAll).Method("DoorUnlockAnimation", &H::DoorUnlockAnimation);
  });
  registry.Add<TunnelsInventoryMenu, InventoryMenu>("TunnelsInventoryMenu", [](FieldSet<TunnelsInventoryMenu>& f) {
    using M = TunnelsInventoryMenu;
    f.Field("sawItem", &M::sawItem).Field("valveItem", &M::valveItem);
    f.Field("oilItem", &M::oilItem).Field("lighterItem", &M::lighterItem);
  });
  registry.Add<Lighter>("Lighter", [](FieldSet<Lighter>& f) {
    f.Field("lighterBatteryIndicator", &Lighter::lighterBatteryIndicator).Field("lighterImage", &Lighter::lighterImage);
    f.Field("audioSource", &Lighter::audioSource).Field("onIntensity", &Lighter::onIntensity);
    f.Field("animSpeed", &Lighter::animSpeed).Field("perlinNoiseAdder", &Lighter::perlinNoiseAdder);
    f.Field("runningPerlinNoiseAdder", &Lighter::runningPerlinNoiseAdder);
    f.Field("perlinNoiseMult", &Lighter::perlinNoiseMult).Field("onLighterColor", &Lighter::onLighterColor);
    f.Field("defaultLighterColor", &Lighter::defaultLighterColor);
    f.Method("ToggleLighter", &Lighter::ToggleLighter);
  });
  registry.Add<LighterBatteryIndicator>("LighterBatteryIndicator", [](FieldSet<LighterBatteryIndicator>& f) {
    using L = LighterBatteryIndicator;
    f.Field("lighter", &L::lighter).Field("maskImage", &L::maskImage).Field("addBatteryAmount", &L::addBatteryAmount);
    f.Field("currentLevel", &L::currentLevel).Field("reductionAmount", &L::reductionAmount).Field("fullLevel", &L::fullLevel);
  });
  registry.Add<UnlockButtonEnabler>("UnlockButtonEnabler", [](FieldSet<UnlockButtonEnabler>& f) {
    f.Field("controlButton", &UnlockButtonEnabler::controlButton).Field("door", &UnlockButtonEnabler::door);
    f.Method("Unlock", &UnlockButtonEnabler::Unlock);
  });
  registry.Add<Crowbar>("Crowbar", [](FieldSet<Crowbar>& f) {
    f.Field("animator", &Crowbar::animator).Field("audioSource", &Crowbar::audioSource);
    f.Method("Woosh", &Crowbar::Woosh).Method("BrokeWoodLocker", &Crowbar::BrokeWoodLocker);
  });
}

// Adds to a field set the caller already holds and does not register GenericManager itself. The
// inventoryMenu handle listed here is the one AppendItemsState reads, so a hub without it reports
// a null inventory.
void AddItemsHubFields(FieldSet<GenericManager>& f) {
  using G = GenericManager;
  f.Field("playerHand", &G::playerHand).Field("playerHand2", &G::playerHand2);
  f.Field("inventoryMenu", &G::inventoryMenu).Field("syncedItemDisabler", &G::syncedItemDisabler);
}

// Appends one "items" member to an object the caller has begun and must close. Every key is
// written in every case, with null where the piece does not exist, so a reader can count on the
// same set of keys in each level.
void AppendItemsState(std::string& json) {
  const GenericManager* manager = GenericManager::Instance.Get();
  const InventoryMenu* inventory = manager ? manager->inventoryMenu.Get() : nullptr;
  const PlayerHand* hand = PlayerHand::Current();
  const HospitalPlayerHand* hospitalHand = HospitalPlayerHand::Current();
  const FlashlightController* flashlight = hospitalHand ? hospitalHand->flashlightController.Get() : nullptr;
  // The comma is needed only after an earlier member: "{" gets none, while {"a":1 gets one. Only
  // the last character is looked at, so a space after the opening brace would bring in a stray
  // comma.
  if (!json.empty() && json.back() != '{') json += ",";
  json += "\"items\":{\"inventory\":";
  if (inventory) {
    json += "[";
    // ShownEntries is virtual, so a level's own menu can add its entries to the base's key entry.
    // The list follows what is visible in the panel, not the item count.
    const std::vector<std::string> entries = inventory->ShownEntries();
    // No quotes are added here, so EscapeJsonString has to supply them. The comma goes before each
    // entry but the first, which leaves an empty list as [].
    for (size_t i = 0; i < entries.size(); ++i) json += (i ? "," : "") + EscapeJsonString(entries[i]);
    // The menu's own key counter, kept apart from the hand's ids written below; neither is derived
    // from the other.
    json += "],\"usefulKeys\":" + std::to_string(inventory->keys());
  } else {
    // Null means there is no menu, while [] means a menu that shows nothing.
    json += "null,\"usefulKeys\":null";
  }
  json += ",\"keys\":";
  if (hand) {
    json += "[";
    // The ids are written as plain numbers in the order the hand stores them: 1 and 4 give [1,4].
    for (size_t i = 0; i < hand->ids.size(); ++i) json += (i ? "," : "") + std::to_string(hand->ids[i]);
    json += "]";
  } else {
    json += "null";
  }
  json += ",\"held\":";
  // The && binds tighter than the ?:, so a missing hospital hand gives null just as empty hands
  // do.
  json += hospitalHand && hospitalHand->HoldingFlashlight() ? "\"flashlight\"" : "null";
  json += ",\"password\":";
  // With a hospital hand the text is written even when empty, so null is left to mean another kind
  // of hand or none.
  json += hospitalHand ? EscapeJsonString(hospitalHand->GetPasswordViewText()) : "null";
  json += ",\"lighter\":";
  const TunnelsPlayerHand* tunnelsHand = TunnelsPlayerHand::Current();
  const Lighter* lighter = tunnelsHand ? tunnelsHand->lighterObj.Get() : nullptr;
  const LighterBatteryIndicator* gas = tunnelsHand ? tunnelsHand->lighterBatteryIndicator.Get() : nullptr;
  // Both parts must exist, or the whole object is null. They were reached through tunnelsHand, so
  // passing this test also proves that pointer is not null for InteractionCount.
  if (lighter && gas)
    json += "{\"gas\":" + std::to_string(gas->currentLevel) + ",\"lit\":" + (lighter->IsLit() ? "true" : "false") +
            ",\"interactions\":" + std::to_string(tunnelsHand->InteractionCount()) + "}";
  else
    json += "null";
  json += ",\"flashlight\":";
  // This depends on the hand's controller, not on holding the flashlight, so a charge can appear
  // while "held" is still null.
  if (flashlight)
    json += "{\"charge\":" + std::to_string(flashlight->BatteryLevel()) + ",\"on\":" +
            (flashlight->IsLightOn() ? "true" : "false") + "}";
  else
    json += "null";
  // Closes "items" only; the outer object stays open for further members.
  json += "}";
}

}  // namespace lurk
