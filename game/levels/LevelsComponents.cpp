/*
 * Ties the level components to the names that scene files use, and reports the hospital's running
 * state as JSON. Registration gives each component type a set of named fields and methods; loading
 * a level then goes through those readers to fill the objects. Checks that need the whole scene
 * are not made while a value is read but handed to the load context, where a failure carries its
 * own error text. The state dump works the other way: it looks up the live objects in the active
 * scene and only reads them. An object it can't find gives a default value, not an error.
 */
#include "game/levels/LevelsComponents.h"

#include "engine/audio/AudioClipCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/items/FlashlightController.h"
#include "game/levels/AmbientSound.h"
#include "game/levels/EmissionLight.h"
#include "game/levels/FreeCamera.h"
#include "game/levels/HospitalLevelManager.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LightController.h"
#include "game/levels/NoSpawnLamp.h"
#include "game/levels/TagID.h"
#include "game/levels/WaterDropEffect.h"
#include "game/levels/TunnelsLevelManager.h"
#include "game/items/GlowObject.h"
#include "game/items/Lighter.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/monster/THTunnelsManager.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/monster/MinMaxRangeCodec.h"
#include "game/monster/THManagerBase.h"
#include "game/world/Computer.h"
#include "game/world/FuseBox.h"
#include "game/world/SecurityCard.h"

namespace lurk {

namespace {

// A group of hiding places the layout must choose from: a level whose group holds fewer than
// `least` places is refused while it loads, rather than failing when the run picks from it.
void AddPlacesField(ComponentType& type, const std::string& name, HospitalLevelManager::Places& (*places)(HospitalLevelManager&),
                    size_t least) {
  // The reader outlives this call, so it captures the accessor, the minimum and a copy of the name
  // by value. It goes straight into the type's field list because a plain Field call has no room
  // for the extra size check.
  type.fields.push_back({name, [places, least, name](Component& c, const JsonValue& v, LoadContext& ctx, std::string& error) {
                           // The cast is unchecked: this field may only be added to the type
                           // registered for HospitalLevelManager. The accessor returns a
                           // reference, so the read fills the component's own list and not a copy.
                           HospitalLevelManager::Places& list = places(static_cast<HospitalLevelManager&>(c));
                           // A failed read returns before the size check is queued, so the loader
                           // gets the read's own error.
                           if (!FieldCodec<HospitalLevelManager::Places>::Read(v, list, ctx, error)) return false;
                           // Runs after the references just read are resolved: the list has its final size.
                           ctx.Defer(v, [&list, least, name](LoadContext&, std::string& e) {
                             // Only the number of entries counts here; the same place listed twice
                             // counts as two. The list is captured by reference, so the component
                             // must stay at its address until the deferred checks have run.
                             if (list.size() >= least) return true;
                             // With a minimum of 1 and an empty digits3 the message reads "the
                             // hospital's layout needs at least 1 place in digits3, it has 0"; any
                             // other minimum gives "places".
                             e = "the hospital's layout needs at least " + std::to_string(least) + " place" +
                                 (least == 1 ? "" : "s") + " in " + name + ", it has " + std::to_string(list.size());
                             return false;
                           });
                           return true;
                         }});
}

}  // namespace

// The strings are the contract with the level files: renaming a member is free as long as its
// string stays, while changing a string breaks the files that use it. The references returned by
// Add are used up before the next Add call, so this code doesn't depend on them staying valid
// while the registry grows.
void RegisterLevelsComponents(ComponentRegistry& registry) {
  ComponentType& builder = registry.Add<LevelBuilder>("LevelBuilder", [](FieldSet<LevelBuilder>& f) {
    f.Field("agentRadius", &LevelBuilder::agentRadius);
    f.Field("agentHeight", &LevelBuilder::agentHeight);
    f.Field("agentClimb", &LevelBuilder::agentClimb);
    f.Field("cellSize", &LevelBuilder::cellSize);
  });
  // Reading "level" schedules the build for when every object of the file exists, so a bad
  // level refuses the file that names it.
  builder.fields.push_back({"level", [](Component& c, const JsonValue& v, LoadContext& ctx, std::string& error) {
                              // Reading only stores the level's name. Build runs later on the same
                              // component, held by reference, so the agent and cell sizes can
                              // stand before or after "level" in the file.
                              auto& b = static_cast<LevelBuilder&>(c);
                              if (!FieldCodec<std::string>::Read(v, b.level, ctx, error)) return false;
                              // Build's result and error text are passed on unchanged, which is
                              // how a failed build becomes a failed load.
                              ctx.Defer(v, [&b](LoadContext&, std::string& e) { return b.Build(e); });
                              return true;
                            }});
  registry.Add<TunnelsLevelManager>("TunnelsLevelManager", [](FieldSet<TunnelsLevelManager>& f) {
    using T = TunnelsLevelManager;
    f.Field("singleplayerGlowObjects", &T::singleplayerGlowObjects).Field("singleplayerBlockers", &T::singleplayerBlockers);
    f.Field("thTunnelsManager", &T::thTunnelsManager).Field("trainTarget", &T::trainTarget);
    f.Field("timeToFade", &T::timeToFade).Field("timeToCongrats", &T::timeToCongrats);
    f.Field("cutsceneDelay", &T::cutsceneDelay).Field("walkingDelay", &T::walkingDelay);
    f.Field("targetFog", &T::targetFog).Field("trainSpeed", &T::trainSpeed).Field("cameraCutscene", &T::cameraCutscene);
    f.Field("playerCamera", &T::playerCamera).Field("originalTrain", &T::originalTrain).Field("replaceTrain", &T::replaceTrain);
    f.Field("cutsceneEnemy", &T::cutsceneEnemy).Field("lighter", &T::lighter).Field("playerHand", &T::playerHand);
    f.Field("theUmbrafellGameObject", &T::theUmbrafellGameObject);
    f.Field("cutsceneUmbrafellAnimator", &T::cutsceneUmbrafellAnimator);
    f.Field("cutsceneUmbrafellAgent", &T::cutsceneUmbrafellAgent);
    f.Field("cutsceneUmbrafellTarget", &T::cutsceneUmbrafellTarget).Field("enemyRenderer", &T::enemyRenderer);
    f.Field("remoteTrain", &T::remoteTrain);
    f.Field("trainAudio", &T::trainAudio).Field("numberHitAudio", &T::numberHitAudio).Field("musicAudio", &T::musicAudio);
    f.Method("AnimationCutscene", &T::AnimationCutscene).Method("Walk", &T::Walk);
  });
  using M = HospitalLevelManager;
  // The three easy places are plain fields without a minimum; the groups that the layout picks
  // from are added below through AddPlacesField, which checks their size.
  ComponentType& layout = registry.Add<M>("HospitalLevelManager", [](FieldSet<M>& f) {
    f.Field("easyFlashlight", &M::easyFlashlight).Field("easyCrowbar", &M::easyCrowbar);
    f.Field("easyKey", &M::easyKey);
  });
  // The file counts digit groups from 1 and the array from 0, so "digits1" fills digits[0] and
  // "digits8" fills digits[7]. Each lambda captures nothing, so it converts to the function
  // pointer AddPlacesField takes, and it spells out the reference return type because a deduced
  // one would be a copy.
  AddPlacesField(layout, "digits1", [](M& m) -> M::Places& { return m.digits[0]; }, 1);
  AddPlacesField(layout, "digits2", [](M& m) -> M::Places& { return m.digits[1]; }, 1);
  AddPlacesField(layout, "digits3", [](M& m) -> M::Places& { return m.digits[2]; }, 1);
  AddPlacesField(layout, "digits4", [](M& m) -> M::Places& { return m.digits[3]; }, 1);
  AddPlacesField(layout, "digits5", [](M& m) -> M::Places& { return m.digits[4]; }, 1);
  AddPlacesField(layout, "digits6", [](M& m) -> M::Places& { return m.digits[5]; }, 1);
  AddPlacesField(layout, "digits7", [](M& m) -> M::Places& { return m.digits[6]; }, 1);
  AddPlacesField(layout, "digits8", [](M& m) -> M::Places& { return m.digits[7]; }, 1);
  // The remaining item groups need one place each, enough for a pick to have something to choose.
  // A new group also has to be added to the list in AppendHospitalState, or its places won't show
  // in the dump.
  AddPlacesField(layout, "flashlightVec", [](M& m) -> M::Places& { return m.flashlightVec; }, 1);
  AddPlacesField(layout, "crowbarsVec", [](M& m) -> M::Places& { return m.crowbarsVec; }, 1);
  AddPlacesField(layout, "keysStairMeat", [](M& m) -> M::Places& { return m.keysStairMeat; }, 1);
  AddPlacesField(layout, "keysCoarpseRoom", [](M& m) -> M::Places& { return m.keysCoarpseRoom; }, 1);
  AddPlacesField(layout, "keysFirstFloor", [](M& m) -> M::Places& { return m.keysFirstFloor; }, 1);
  // The card's owner has four facts, one per information object.
  AddPlacesField(layout, "infosVec", [](M& m) -> M::Places& { return m.infosVec; }, M::INFO_NUMBER);
  registry.Add<TagID>("TagID", [](FieldSet<TagID>& f) { f.Field("id", &TagID::id); });
  registry.Add<FreeCamera>("FreeCamera", [](FieldSet<FreeCamera>& f) {
    f.Field("speed", &FreeCamera::speed);
    f.Field("fastMultiplier", &FreeCamera::fastMultiplier);
    f.Field("lookSensitivity", &FreeCamera::lookSensitivity);
    f.Field("maxPitch", &FreeCamera::maxPitch);
  });
  registry.Add<AmbientSound>("AmbientSound", [](FieldSet<AmbientSound>& f) {
    f.Field("audioSource", &AmbientSound::audioSource).Field("defaultVolume", &AmbientSound::defaultVolume);
    f.Field("fadeSpeed", &AmbientSound::fadeSpeed);
    f.Method("TurnOn", &AmbientSound::TurnOn).Method("TurnOff", &AmbientSound::TurnOff);
  });
  registry.Add<WaterDropEffect>("WaterDropEffect", [](FieldSet<WaterDropEffect>& f) {
    f.Field("clips", &WaterDropEffect::clips).Field("audioSource", &WaterDropEffect::audioSource);
    f.Field("particles", &WaterDropEffect::particles).Field("splashes", &WaterDropEffect::splashes);
  });
  registry.Add<EmissionLight>("EmissionLight", [](FieldSet<EmissionLight>& f) { f.Field("light", &EmissionLight::light); });
  registry.Add<LightController>("LightController", [](FieldSet<LightController>& f) {
    f.Field("ambientSound", &LightController::ambientSound).Field("blinkSounds", &LightController::blinkSounds);
    f.Field("blinkAudioSource", &LightController::blinkAudioSource).Field("computer", &LightController::computer);
    f.Field("flashlightController", &LightController::flashlightController);
    f.Field("animationSpeed", &LightController::animationSpeed).Field("blinkSpeed", &LightController::blinkSpeed);
    f.Field("delayToCheckFlashlight", &LightController::delayToCheckFlashlight);
    f.Field("midIntensity", &LightController::midIntensity).Field("fuseBox", &LightController::fuseBox);
    f.Field("blinkDurationRange", &LightController::blinkDurationRange);
    f.Field("jBlinkDurationRange", &LightController::jBlinkDurationRange);
    f.Field("enemyManager", &LightController::enemyManager);
    // The hint methods carry the same names that LightController passes as strings to Invoke, so a
    // rename has to be made in both places; the compiler won't notice a mismatch.
    f.Method("StartJBlink", &LightController::StartJBlink).Method("StartBlink", &LightController::StartBlink);
    f.Method("StartDisableAnimation", &LightController::StartDisableAnimation);
    f.Method("StartEnableAnimation", &LightController::StartEnableAnimation);
    f.Method("ShowMustTurnOnHint", &LightController::ShowMustTurnOnHint);
    f.Method("ShowLightsWrongHint", &LightController::ShowLightsWrongHint);
    f.Method("ShowNeedFlashlightHint", &LightController::ShowNeedFlashlightHint);
  });
  registry.Add<NoSpawnLamp>("NoSpawnLamp", [](FieldSet<NoSpawnLamp>& f) {
    f.Field("coll", &NoSpawnLamp::coll).Field("reduceSpeed", &NoSpawnLamp::reduceSpeed);
    f.Field("simpleTriggerObj", &NoSpawnLamp::simpleTriggerObj).Field("lightObj", &NoSpawnLamp::lightObj);
    f.Field("lightController", &NoSpawnLamp::lightController).Field("timeToDisable", &NoSpawnLamp::timeToDisable);
    f.Field("lampPs", &NoSpawnLamp::lampPs);
    f.Method("SetPlayerNear", &NoSpawnLamp::SetPlayerNear);
  });
}

// Appends one "hospital" member to a JSON object that the caller has opened and will close itself.
// The scene is only read, so a dump doesn't change the run.
void AppendHospitalState(std::string& json) {
  // Without an engine there is no scene, and the lookup below is skipped as well, so the result is
  // null instead of a crash.
  const Scene* scene = Engine::Exists() ? &Engine::Current().ActiveScene() : nullptr;
  const HospitalLevelManager* layout = scene ? scene->FindObjectOfType<HospitalLevelManager>(true) : nullptr;
  // A comma is needed only after an earlier member: text ending in "{" gets none, while {"a":1
  // becomes {"a":1, before the key is added.
  if (!json.empty() && json.back() != '{') json += ",";
  json += "\"hospital\":";
  // Past this return the scene is known to exist too, since the layout was found in it; the
  // lookups further down rely on that.
  if (!layout) {
    json += "null";
    return;
  }
  // Pointers avoid copying the lists. The digit groups come first and the named groups follow in a
  // fixed order, so the names in the dump keep the same order from one dump to the next.
  std::vector<const HospitalLevelManager::Places*> groups;
  for (const HospitalLevelManager::Places& group : layout->digits) groups.push_back(&group);
  for (const HospitalLevelManager::Places* group : {&layout->flashlightVec, &layout->crowbarsVec, &layout->keysStairMeat,
                                                     &layout->keysCoarpseRoom, &layout->keysFirstFloor, &layout->infosVec})
    groups.push_back(group);
  std::string kept;
  // A place counts as kept when its object still exists and its own active switch is on. Handles
  // that no longer resolve are skipped, and an object listed in two groups appears twice. No
  // quotes are added here, so EscapeJsonString has to supply them: two places a and b give
  // "a","b".
  for (const HospitalLevelManager::Places* group : groups)
    for (const Handle<GameObject>& place : *group)
      if (const GameObject* o = place.Get(); o && o->activeSelf()) kept += (kept.empty() ? "" : ",") + EscapeJsonString(o->name);
  const Computer* computer = scene->FindObjectOfType<Computer>(true);
  // The card is reached through the computer, so without a computer it reports 0 facts, not ready
  // and not in the slot, even if a card lies somewhere in the scene.
  const SecurityCard* card = computer ? computer->securityCard.Get() : nullptr;
  const LightController* lights = scene->FindObjectOfType<LightController>(true);
  const FuseBox* fuse = scene->FindObjectOfType<FuseBox>(true);
  // Indexed by the numeric value of LightLevel, so the order must follow that enum, and a new
  // level needs an entry here or the lookup reads past the end.
  static const char* const LEVELS[] = {"LOW", "MID", "HIGH"};
  json += "{\"placesKept\":[" + kept + "]";
  json += ",\"cardFacts\":" + std::to_string(card ? card->GetGotInfoNumber() : 0);
  json += ",\"cardReady\":" + std::string(card && card->IsReady() ? "true" : "false");
  json += ",\"cardInSlot\":" + std::string(computer && computer->CardInserted() ? "true" : "false");
  // Missing lights give null, not a level name, so a reader can tell "no controller" from "LOW".
  // The other values fall back to 0 or false.
  json += ",\"lights\":" + (lights ? EscapeJsonString(LEVELS[static_cast<int>(lights->LightIntensity())]) : std::string("null"));
  // The brace closes only the hospital object opened above; the outer one stays open for further
  // members.
  json += ",\"fuseBroken\":" + std::string(fuse && fuse->IsBroken() ? "true" : "false") + "}";
}

}  // namespace lurk
