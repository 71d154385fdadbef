/*
 * Makes the farm level's components known to the component registry by name, and writes the farm's
 * current state into a JSON text. Registration runs from RegisterFarmComponents through five
 * helpers, one per area of the game, each tying strings to member pointers. The strings stand
 * apart from the C++ names, so renaming a member leaves its registered name as it was.
 * AppendFarmState does not use the registry: it looks the components up in the active scene and
 * reads them through their own methods.
 */
#include "game/levels/FarmComponents.h"

#include "engine/audio/AudioClipCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/death/DeathAnimation.h"
#include "game/items/GlowObject.h"
#include "game/items/ObjectOutline.h"
#include "game/levels/AmbientSound.h"
#include "game/player/Crouch.h"
#include "game/player/LadderClimb.h"
#include "game/player/SimpleMoveBob.h"
#include "game/player/VirtualJoystick.h"
#include "game/world/MuteDoor.h"
#include "game/world/SlideDoor.h"
#include "game/world/WoodLocker.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "game/death/FarmDeathAnimation.h"
#include "game/items/FarmInventoryMenu.h"
#include "game/items/FarmPlayerHand.h"
#include "game/items/JerrycanBob.h"
#include "game/levels/FarmLevelManager.h"
#include "game/levels/Rain.h"
#include "game/monster/DuzadArizevFarm.h"
#include "game/monster/MinMaxRangeCodec.h"
#include "game/monster/THFarmManager.h"
#include "game/net/Remote_JerrycanHolder.h"
#include "game/player/AllowedAreaTrigger.h"
#include "game/player/Hypothermia.h"
#include "game/player/WalkAreaLimit.h"
#include "game/world/BellButton.h"
#include "game/world/Clock.h"
#include "game/world/Fan.h"
#include "game/world/ScrewRotator.h"
#include "game/world/ShedLightToggle.h"
#include "game/ui/SpinButton.h"
#include "game/world/Trapdoor.h"
#include "game/world/CombinationLocker.h"
#include "game/world/FuelButton.h"
#include "game/world/KeyCodeUnlockMenu.h"

namespace lurk {

namespace {

// Each Add call takes the registered name and a callback that fills a FieldSet with the type's
// fields and methods. A member that no callback lists is not reachable through its entry, so a new
// field needs a line here as well as in its header.
void RegisterFarmEnvironment(ComponentRegistry& registry) {
  registry.Add<FarmLevelManager>("FarmLevelManager", [](FieldSet<FarmLevelManager>& f) {
    using M = FarmLevelManager;
    // Field hands back something that can be chained, so the way the calls are grouped on lines
    // carries no meaning and entries can be moved or split freely.
    f.Field("bellButton", &M::bellButton).Field("wellKey", &M::wellKey).Field("armchairKey", &M::armchairKey);
    f.Field("stonesKey", &M::stonesKey).Field("kitchenKey", &M::kitchenKey).Field("hammers", &M::hammers);
    // Binds a member function to a name in the same way as a field, which makes it callable by
    // that name. The level manager lists this one method.
    f.Method("PlayBellSoundSync", &M::PlayBellSoundSync);
  });
  // The second type argument names a base type for the entry, as FarmInventoryMenu does with
  // InventoryMenu further down. Here it is MultiplayerEnemyManager, which the name Rain does not
  // suggest, so changing that class can affect this component too.
  registry.Add<Rain, MultiplayerEnemyManager>("Rain", [](FieldSet<Rain>& f) {
    f.Field("ambientSound", &Rain::ambientSound).Field("thunderClips", &Rain::thunderClips);
    f.Field("rainAudio", &Rain::rainAudio).Field("windAudio", &Rain::windAudio);
    f.Field("thunderAudioSource", &Rain::thunderAudioSource).Field("deathAnimation", &Rain::deathAnimation);
    f.Field("insideFadeSpeed", &Rain::insideFadeSpeed).Field("outsideFadeSpeed", &Rain::outsideFadeSpeed);
    f.Field("thunderDelayMultiplyWhenEnemyStillAlive", &Rain::thunderDelayMultiplyWhenEnemyStillAlive);
    f.Field("volumeAmbientSoundFull", &Rain::volumeAmbientSoundFull);
    f.Field("volumeAmbientSoundInsidePlaces", &Rain::volumeAmbientSoundInsidePlaces);
    f.Field("volumeDeadMultiply", &Rain::volumeDeadMultiply);
    // The volume settings come in pairs, one Full and one InsidePlaces, and each half has an entry
    // of its own. Setting one leaves the other at its default.
    f.Field("volumeFull", &Rain::volumeFull).Field("volumeInsidePlaces", &Rain::volumeInsidePlaces);
    f.Field("volumeThunderFull", &Rain::volumeThunderFull).Field("volumeThunderInsidePlaces", &Rain::volumeThunderInsidePlaces);
    f.Field("volumeWindFull", &Rain::volumeWindFull).Field("volumeWindInsidePlaces", &Rain::volumeWindInsidePlaces);
    f.Field("messageNoBodyInHouseDelay", &Rain::messageNoBodyInHouseDelay);
    f.Field("fullStartRainDelay", &Rain::fullStartRainDelay);
    f.Field("startRainWhenInteractDelay", &Rain::startRainWhenInteractDelay);
    // The single and multiplayer thunder delays are two separate ranges, so a change of pace for
    // both kinds of game has to be made in both.
    f.Field("thunderDelayRange", &Rain::thunderDelayRange);
    f.Field("thunderDelayRangeMultiplayer", &Rain::thunderDelayRangeMultiplayer);
    f.Field("mistFog", &Rain::mistFog).Field("rain", &Rain::rain).Field("carDust", &Rain::carDust);
    f.Field("enemyManager", &Rain::enemyManager).Field("offset", &Rain::offset).Field("walkAreaLimit", &Rain::walkAreaLimit);
    f.Field("lightning", &Rain::lightning).Field("lightningIntensity", &Rain::lightningIntensity);
    f.Field("splashes", &Rain::splashes).Field("drips", &Rain::drips);
    f.Method("SetPlayerInsidePlace", &Rain::SetPlayerInsidePlace);
  });
}

// The components here are tied to the ones above by their fields: Hypothermia has a slot for the
// rain, and both Rain and AllowedAreaTrigger have one for the walk area limit. Each slot is filled
// on its own, so replacing the object means updating every holder.
void RegisterFarmPlayer(ComponentRegistry& registry) {
  registry.Add<Hypothermia>("Hypothermia", [](FieldSet<Hypothermia>& f) {
    using H = Hypothermia;
    f.Field("deathAnimation", &H::deathAnimation).Field("audioSource", &H::audioSource).Field("dieColor", &H::dieColor);
    f.Field("heatDefaultColor", &H::heatDefaultColor).Field("heatWarmColor", &H::heatWarmColor);
    f.Field("crouch", &H::crouch).Field("heatImg", &H::heatImg).Field("rain", &H::rain);
    f.Field("breathFadeSpeed", &H::breathFadeSpeed).Field("deadSeconds", &H::deadSeconds);
    f.Field("fastWarmSpeedMultiply", &H::fastWarmSpeedMultiply).Field("warmSpeedMultiply", &H::warmSpeedMultiply);
    f.Field("warningPercentage", &H::warningPercentage).Field("heatColorFadeSpeed", &H::heatColorFadeSpeed);
    f.Field("breathDefaultVolume", &H::breathDefaultVolume).Field("breathPercentage", &H::breathPercentage);
    f.Field("colorizeFadeSpeed", &H::colorizeFadeSpeed);
    // A state setter like Rain's SetPlayerInsidePlace, listed so that it can be called by name.
    // The other two components of this group list fields only.
    f.Method("SetPlayerInFastWarming", &H::SetPlayerInFastWarming);
  });
  registry.Add<WalkAreaLimit>("WalkAreaLimit", [](FieldSet<WalkAreaLimit>& f) {
    f.Field("decrementSpeed", &WalkAreaLimit::decrementSpeed).Field("passTolerance", &WalkAreaLimit::passTolerance);
    f.Field("playerGoingToCenterAngle", &WalkAreaLimit::playerGoingToCenterAngle).Field("radius", &WalkAreaLimit::radius);
  });
  registry.Add<AllowedAreaTrigger>("AllowedAreaTrigger",
                                   [](FieldSet<AllowedAreaTrigger>& f) { f.Field("walkAreaLimit", &AllowedAreaTrigger::walkAreaLimit); });
}

// Registers the farm's machines and fixtures. None of them names a base type, so what each entry
// offers is what its own callback lists.
void RegisterFarmWorld(ComponentRegistry& registry) {
  registry.Add<KeyCodeUnlockMenu>("KeyCodeUnlockMenu", [](FieldSet<KeyCodeUnlockMenu>& f) {
    using K = KeyCodeUnlockMenu;
    f.Field("menuCanvasGroup", &K::menuCanvasGroup).Field("combinationLocker", &K::combinationLocker);
    f.Field("maxSpeed", &K::maxSpeed).Field("smoothTime", &K::smoothTime).Field("slideIncrement", &K::slideIncrement);
    // CombinationLocker below has a slideDoor slot as well, so the door is wired once in the menu
    // and once in the lock.
    f.Field("trigger", &K::trigger).Field("slideDoor", &K::slideDoor).Field("numbers", &K::numbers);
    f.Field("hints", &K::hints).Field("padlockSliders", &K::padlockSliders);
    f.Method("IncrementNumber", &K::IncrementNumber).Method("SetInTrigger", &K::SetInTrigger);
  });
  registry.Add<CombinationLocker>("CombinationLocker", [](FieldSet<CombinationLocker>& f) {
    using C = CombinationLocker;
    f.Field("finishClip", &C::finishClip).Field("scrollClips", &C::scrollClips).Field("audioSource", &C::audioSource);
    f.Field("delayForFallSound", &C::delayForFallSound).Field("forceRandomness", &C::forceRandomness);
    f.Field("torqueRandomness", &C::torqueRandomness).Field("body", &C::body).Field("lockerBody", &C::lockerBody);
    f.Field("slideDoor", &C::slideDoor).Field("pullForce", &C::pullForce).Field("torqueForce", &C::torqueForce);
    f.Field("shackle", &C::shackle).Field("shackleLift", &C::shackleLift).Field("openingTime", &C::openingTime);
  });
  registry.Add<FuelButton>("FuelButton", [](FieldSet<FuelButton>& f) {
    using B = FuelButton;
    f.Field("audioSource", &B::audioSource).Field("emptyColor", &B::emptyColor).Field("fullColor", &B::fullColor);
    f.Field("delayToStartFill", &B::delayToStartFill).Field("fillerMaxSize", &B::fillerMaxSize);
    f.Field("increaseSpeed", &B::increaseSpeed).Field("carEnterTrigger", &B::carEnterTrigger);
    f.Field("fillerImg", &B::fillerImg).Field("markerImg", &B::markerImg).Field("holdingObject", &B::holdingObject);
    f.Field("fuelDoor", &B::fuelDoor).Field("outline", &B::outline).Field("buttonImage", &B::buttonImage);
    f.Field("haltButton", &B::haltButton).Field("reach", &B::reach);
    // Four methods are listed in two pairs: Press and Release, then the two that set what is
    // shown. CurrentTargetLevel, which AppendFarmState reads, is left out because it is called
    // directly from C++.
    f.Method("Press", &B::Press).Method("Release", &B::Release);
    f.Method("SetShown", &B::SetShown).Method("SetCarButtonShown", &B::SetCarButtonShown);
  });
  registry.Add<BellButton>("BellButton", [](FieldSet<BellButton>& f) {
    using B = BellButton;
    // The link to the level manager is kept on both sides: this slot points at the manager, and
    // FarmLevelManager has a bellButton slot of its own. Filling one does not fill the other.
    f.Field("audioSource", &B::audioSource).Field("button", &B::button).Field("farmLevelManager", &B::farmLevelManager);
    f.Field("delayToBell", &B::delayToBell).Field("maxDistance", &B::maxDistance).Field("reloadTime", &B::reloadTime);
    f.Field("loadImg", &B::loadImg).Field("attempts", &B::attempts).Field("attemptsText", &B::attemptsText);
    f.Field("playerTransform", &B::playerTransform);
    f.Method("PlayBell", &B::PlayBell);
  });
  // Lists fields and no method, so this entry gives no way to call the component by name; the same
  // holds for the lock, the clock and the fan.
  registry.Add<ScrewRotator>("ScrewRotator", [](FieldSet<ScrewRotator>& f) {
    using S = ScrewRotator;
    f.Field("finishAudioSource", &S::finishAudioSource).Field("rotatingAudioSource", &S::rotatingAudioSource);
    f.Field("trigger", &S::trigger).Field("playerCrouch", &S::playerCrouch).Field("finishDelay", &S::finishDelay);
    f.Field("rotateSpeed", &S::rotateSpeed).Field("secondsToUnlock", &S::secondsToUnlock).Field("outline", &S::outline);
    f.Field("spinButton", &S::spinButton).Field("screw", &S::screw).Field("futurePlace", &S::futurePlace);
    f.Field("trapdoor", &S::trapdoor);
  });
  registry.Add<ShedLightToggle>("ShedLightToggle", [](FieldSet<ShedLightToggle>& f) {
    using T = ShedLightToggle;
    f.Field("sparkAudio", &T::sparkAudio).Field("cableOff", &T::cableOff).Field("cableOn", &T::cableOn);
    f.Field("cableGlow", &T::cableGlow).Field("greenLight", &T::greenLight).Field("internalLight", &T::internalLight);
    f.Field("redLight", &T::redLight).Field("sparkLight", &T::sparkLight).Field("coverDoor", &T::coverDoor);
    f.Field("insideObjects", &T::insideObjects).Field("particles", &T::particles).Field("board", &T::board);
    f.Field("entranceTrigger", &T::entranceTrigger);
    // FarmPlayerHand has a shedLightToggle slot too, so this component can be reached both by
    // these names and by direct reference.
    f.Method("TurnOn", &T::TurnOn).Method("PlayerInside", &T::PlayerInside);
  });
  registry.Add<Clock>("Clock", [](FieldSet<Clock>& f) {
    f.Field("audioSource", &Clock::audioSource).Field("secondsMoveSpeed", &Clock::secondsMoveSpeed);
    f.Field("hoursPointer", &Clock::hoursPointer).Field("minutesPointer", &Clock::minutesPointer);
    f.Field("secondsPointer", &Clock::secondsPointer);
  });
  registry.Add<Fan>("Fan", [](FieldSet<Fan>& f) {
    // The running state is itself a field, so whether a fan turns can be set as data along with
    // its speed.
    f.Field("isRotating", &Fan::isRotating).Field("audioSource", &Fan::audioSource);
    f.Field("rotationSpeed", &Fan::rotationSpeed).Field("smoothTime", &Fan::smoothTime);
  });
}

// Registers what the player carries and uses. The menu and the hand name the shared InventoryMenu
// and PlayerHand as their bases, and their callbacks list the farm's side; JerrycanBob stands
// alone.
void RegisterFarmItems(ComponentRegistry& registry) {
  registry.Add<FarmInventoryMenu, InventoryMenu>("FarmInventoryMenu", [](FieldSet<FarmInventoryMenu>& f) {
    using M = FarmInventoryMenu;
    f.Field("gripperItem", &M::gripperItem).Field("hammerItem", &M::hammerItem).Field("jerrycanItem", &M::jerrycanItem);
    f.Field("remoteItem", &M::remoteItem).Field("screwdriverItem", &M::screwdriverItem);
  });
  registry.Add<FarmPlayerHand, PlayerHand>("FarmPlayerHand", [](FieldSet<FarmPlayerHand>& f) {
    using H = FarmPlayerHand;
    f.Field("crouch", &H::crouch).Field("farmLevelManager", &H::farmLevelManager);
    f.Field("hatchInteractionDistance", &H::hatchInteractionDistance);
    f.Field("hiddenKeyOutlineSeeDistance", &H::hiddenKeyOutlineSeeDistance);
    f.Field("objectInteractionDistance", &H::objectInteractionDistance).Field("fuelButton", &H::fuelButton);
    f.Field("bloknotObj", &H::bloknotObj).Field("controlImage", &H::controlImage).Field("carFuelGlow", &H::carFuelGlow);
    f.Field("jerrycanBob", &H::jerrycanBob).Field("bloknotOutline", &H::bloknotOutline);
    f.Field("carFuelOutline", &H::carFuelOutline).Field("rain", &H::rain).Field("woodLocker", &H::woodLocker);
    f.Field("screwA", &H::screwA).Field("screwB", &H::screwB).Field("shedLightToggle", &H::shedLightToggle);
  });
  registry.Add<JerrycanBob>("JerrycanBob", [](FieldSet<JerrycanBob>& f) {
    using J = JerrycanBob;
    f.Field("amount", &J::amount).Field("deadSpeedMultiply", &J::deadSpeedMultiply);
    // Dropping and picking up each have a top speed and a smoothing time of their own, so the two
    // animations are tuned apart.
    f.Field("dropAnimationMaxSpeed", &J::dropAnimationMaxSpeed).Field("dropAnimationSmoothTime", &J::dropAnimationSmoothTime);
    f.Field("invalidateTorqueRandomInfluence", &J::invalidateTorqueRandomInfluence);
    f.Field("pickupAnimationMaxSpeed", &J::pickupAnimationMaxSpeed);
    f.Field("pickupAnimationSmoothTime", &J::pickupAnimationSmoothTime);
    f.Field("rotAmount", &J::rotAmount).Field("rotationSpeed", &J::rotationSpeed).Field("fuelTrigger", &J::fuelTrigger);
    f.Field("jerrycans", &J::jerrycans).Field("releaseImage", &J::releaseImage).Field("ladderClimb", &J::ladderClimb);
    f.Field("objectRenderer", &J::objectRenderer).Field("moveBob", &J::moveBob).Field("jerrycanHolder", &J::jerrycanHolder);
    f.Field("followTransform", &J::followTransform).Field("playerTransform", &J::playerTransform);
    f.Field("dropOffset", &J::dropOffset).Field("invalidateForce", &J::invalidateForce);
    f.Field("invalidateOffset", &J::invalidateOffset).Field("invalidateTorque", &J::invalidateTorque);
    f.Field("offset", &J::offset).Field("startOffset", &J::startOffset).Field("virtualJoystick", &J::virtualJoystick);
    // The cast picks the version that takes no arguments. The bare name of an overloaded member
    // function has no single type, so the template could not work out which one is meant and the
    // line would not compile.
    f.Method("StartThrowAnimation", static_cast<void (J::*)()>(&J::StartThrowAnimation));
  });
}

// Registers the death sequence, the monster and its manager, each as a farm variant of a base type
// that other levels can share.
void RegisterFarmMonster(ComponentRegistry& registry) {
  registry.Add<FarmDeathAnimation, DeathAnimation>("FarmDeathAnimation", [](FieldSet<FarmDeathAnimation>& f) {
    // Hypothermia has a deathAnimation slot in return, so this pair is joined from both sides and
    // both slots need filling.
    f.Field("hypothermia", &FarmDeathAnimation::hypothermia);
    f.Field("jerrycanBob", &FarmDeathAnimation::jerrycanBob);
  });
  registry.Add<DuzadArizevFarm, DuzadArizevBase>("DuzadArizevFarm", [](FieldSet<DuzadArizevFarm>& f) {
    using D = DuzadArizevFarm;
    f.Field("dirtStepSounds", &D::dirtStepSounds).Field("loudHoarAudioSource", &D::loudHoarAudioSource);
    f.Field("checkPathValidTime", &D::checkPathValidTime);
    // The proximity multipliers form two pairs, each with a minimum and a maximum: one for the
    // disappointed state and one for inside the house.
    f.Field("disappointedProximityMaxMultiply", &D::disappointedProximityMaxMultiply);
    f.Field("disappointedProximityMinMultiply", &D::disappointedProximityMinMultiply);
    f.Field("insideHouseProximityMaxMultiply", &D::insideHouseProximityMaxMultiply);
    f.Field("insideHouseProximityMinMultiply", &D::insideHouseProximityMinMultiply);
    f.Field("probabilityToGoFarAway", &D::probabilityToGoFarAway).Field("timeToReactivateSense", &D::timeToReactivateSense);
    f.Field("smallRandomWanderRadius", &D::smallRandomWanderRadius).Field("timeToDecideGoToHouse", &D::timeToDecideGoToHouse);
    f.Field("rain", &D::rain).Field("housePosition", &D::housePosition);
    f.Method("RunToTheHouse", &D::RunToTheHouse);
  });
  registry.Add<THFarmManager, THManagerBase>("THFarmManager", [](FieldSet<THFarmManager>& f) {
    f.Field("disappointedTimeToWaitAgain", &THFarmManager::disappointedTimeToWaitAgain);
    f.Field("waitAgainTimeRange", &THFarmManager::waitAgainTimeRange);
    f.Field("insideHouseCollider", &THFarmManager::insideHouseCollider);
    f.Method("StartTensionStepIfFinished", &THFarmManager::StartTensionStepIfFinished);
  });
}

}  // namespace

// The one registration function visible outside this source, since the helpers sit in an unnamed
// namespace. A new helper does nothing until it is called from here, and its components would stay
// unknown to the registry.
void RegisterFarmComponents(ComponentRegistry& registry) {
  RegisterFarmEnvironment(registry);
  RegisterFarmPlayer(registry);
  RegisterFarmWorld(registry);
  RegisterFarmItems(registry);
  RegisterFarmMonster(registry);
}

// Adds a "farm" member to a JSON object that the caller has open. The text is appended in place,
// and the caller's closing brace is left to the caller, so other members can follow.
void AppendFarmState(std::string& json) {
  // Asks whether an engine exists before touching the current one, so the function can also be
  // called without an engine. The scene is then null and the result is "farm":null.
  const Scene* scene = Engine::Exists() ? &Engine::Current().ActiveScene() : nullptr;
  const FarmLevelManager* layout = scene ? scene->FindObjectOfType<FarmLevelManager>(true) : nullptr;
  // A comma is needed only after an earlier member. "{" becomes {"farm":..., while {"a":1 becomes
  // {"a":1,"farm":... and an empty text gets no comma either.
  if (!json.empty() && json.back() != '{') json += ",";
  json += "\"farm\":";
  // The level manager marks a scene as the farm. Without it the key is still written, with null as
  // its value, so a reader can tell "not the farm" from a missing entry.
  if (!layout) {
    json += "null";
    return;
  }
  // The scene needs no test of its own from here on: layout is not null, and it can only have come
  // from a scene that was there. The four lookups may each find nothing, and the text below has a
  // fallback for every one.
  const KeyCodeUnlockMenu* padlock = scene->FindObjectOfType<KeyCodeUnlockMenu>(true);
  const FuelButton* fuel = scene->FindObjectOfType<FuelButton>(true);
  const Rain* storm = scene->FindObjectOfType<Rain>(true);
  const Hypothermia* cold = scene->FindObjectOfType<Hypothermia>(true);
  // Joins the padlock's numbers into one string, so {"0", "4", "7"} gives "047" with its leading
  // zero kept, which a JSON number could not do. Without a padlock it stays empty.
  std::string code;
  if (padlock)
    for (const std::string& digit : padlock->NumberSequence()) code += digit;
  // The brackets around each choice are needed, because + binds tighter than ?: and would
  // otherwise pull the text so far into the condition. No quotes are written around the code, so
  // EscapeJsonString has to supply them. A missing component reads as its resting state: padlock
  // not open, fuel 0, not raining, no thunders, cold 0.
  json += "{\"keyPlace\":" + std::to_string(layout->KeyPlace()) + ",\"code\":" + EscapeJsonString(code) +
          ",\"padlockOpen\":" + (padlock && padlock->Unlocked() ? "true" : "false") +
          ",\"fuel\":" + std::to_string(fuel ? fuel->CurrentTargetLevel() : 0) +
          ",\"raining\":" + (storm && storm->IsRaining() ? "true" : "false") +
          ",\"thunders\":" + std::to_string(storm ? storm->Thunders() : 0) +
          ",\"cold\":" + std::to_string(cold ? cold->Counter() : 0.0f) + "}";
}

}  // namespace lurk
