/*
 * Ties the monster side of the game to its data. One function gives component classes their
 * scene-file names, pairing strings with member pointers in a lambda per class. Another writes the
 * monster's current state as JSON text, and a third adds two references to the level hub's field
 * list. The state writer starts from GenericManager::Instance and follows the hub's handles to the
 * monster, the tension manager and the death component. Each of those may be absent, and a
 * fallback value is then written in its place.
 */
#include "game/monster/MonsterComponents.h"

#include "engine/audio/AudioClipCodec.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Label.h"
#include "game/player/Crouch.h"
#include "game/core/GenericManager.h"
#include "game/death/DeathAnimation.h"
#include "game/items/FlashlightController.h"
#include "game/levels/LightController.h"
#include "game/levels/NoSpawnLamp.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/MeshRenderer.h"
#include "game/items/ObjectOutline.h"
#include "game/monster/AttackBlockedTrigger.h"
#include "game/monster/AudioHearLimit.h"
#include "game/monster/Badass.h"
#include "game/monster/BadassSense.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/DuzadArizevHospital.h"
#include "game/monster/DuzadArizevTunnels.h"
#include "game/monster/THTunnelsManager.h"
#include "game/monster/EnemyArmTrigger.h"
#include "game/monster/EnemyOpenCabinetTrigger.h"
#include "game/monster/EntityTrapdoorBlock.h"
#include "game/monster/HospitalEnemyOpenCabinetTrigger.h"
#include "game/monster/MoveCoarpseWhenBlink.h"
#include "game/monster/OcclusionAreaView.h"
#include "game/monster/OcclusionByCabinetCrouchTrigger.h"
#include "game/monster/OcclusionByRoomTrigger.h"
#include "game/monster/OcclusionTrigger.h"
#include "game/monster/EnemySense.h"
#include "game/monster/MinMaxRangeCodec.h"
#include "game/monster/MonsterDebugOverlay.h"
#include "game/monster/NavMeshNavigationQuery.h"
#include "game/monster/THHospitalManager.h"
#include "game/world/FuseBox.h"
#include "game/world/MovableDoor.h"

namespace lurk {

// The quoted names are what scene files have to match: a string changed here no longer fits a
// scene that uses the old one, while a C++ member can be renamed as long as its string stays.
// Bases are added before the classes that name them as a second template argument. A field of type
// MinMaxRange is read by the codec in MinMaxRangeCodec.h, so [2, 5] and [3, 3] load and [5, 2] is
// refused with an error.
void RegisterMonsterComponents(ComponentRegistry& registry) {
  // Each call hands SetCurrent the same static object, so running the registration again does not
  // create a second query.
  NavMeshNavigationQuery::Install();
  registry.Add<EnemySense>("EnemySense", [](FieldSet<EnemySense>& f) {
    f.Field("playerColliderToRaycast", &EnemySense::playerColliderToRaycast).Field("crouch", &EnemySense::crouch);
    f.Field("viewDistance", &EnemySense::viewDistance).Field("headTransform", &EnemySense::headTransform);
    f.Field("playerTransform", &EnemySense::playerTransform);
    // Method puts a member function under a string as Field does for data, so the string matters
    // here just as much as a field's name does.
    f.Method("WarnHearing", &EnemySense::WarnHearing);
  });
  // These entries are listed once for DuzadArizevHospital and DuzadArizevTunnels, which name this
  // class as their base and list only what they add. A new scene field of the base class belongs
  // in this list, not in both of theirs.
  registry.Add<DuzadArizevBase>("DuzadArizevBase", [](FieldSet<DuzadArizevBase>& f) {
    f.Field("animator", &DuzadArizevBase::animator).Field("attackSounds", &DuzadArizevBase::attackSounds);
    f.Field("hoarSounds", &DuzadArizevBase::hoarSounds).Field("stepSounds", &DuzadArizevBase::stepSounds);
    f.Field("wanderSounds", &DuzadArizevBase::wanderSounds);
    f.Field("mouthAudioSource", &DuzadArizevBase::mouthAudioSource);
    f.Field("stepAudioSource", &DuzadArizevBase::stepAudioSource);
    f.Field("canOpenDoubleDoors", &DuzadArizevBase::canOpenDoubleDoors);
    f.Field("deathAnimation", &DuzadArizevBase::deathAnimation).Field("enemySense", &DuzadArizevBase::enemySense);
    f.Field("waitingToDisappearWanderMult", &DuzadArizevBase::waitingToDisappearWanderMult);
    f.Field("wanderDelayRange", &DuzadArizevBase::wanderDelayRange);
    f.Field("wanderRadiusRange", &DuzadArizevBase::wanderRadiusRange);
    f.Field("wanderSoundPlayRange", &DuzadArizevBase::wanderSoundPlayRange);
    f.Field("agent", &DuzadArizevBase::agent).Field("enemyManager", &DuzadArizevBase::enemyManager);
    f.Field("headTransform", &DuzadArizevBase::headTransform);
    f.Field("playerTransform", &DuzadArizevBase::playerTransform);
    f.Method("MonsterEventStartAttack", &DuzadArizevBase::MonsterEventStartAttack);
    f.Method("MonsterEventFinishAttack", &DuzadArizevBase::MonsterEventFinishAttack);
    f.Method("MonsterEventPlayStepSound", &DuzadArizevBase::MonsterEventPlayStepSound);
    f.Method("KillPlayerAndReset", &DuzadArizevBase::KillPlayerAndReset);
    f.Method("Alert", &DuzadArizevBase::Alert);
  });
  // Each level's tension manager inherits these through the registered base.
  registry.Add<THManagerBase>("THManagerBase", [](FieldSet<THManagerBase>& f) {
    f.Field("appearDelayRange", &THManagerBase::appearDelayRange);
    f.Field("appearDistanceRange", &THManagerBase::appearDistanceRange);
    f.Field("disappearDelayRange", &THManagerBase::disappearDelayRange);
    f.Field("playerTransform", &THManagerBase::playerTransform);
    f.Method("Disappear", &THManagerBase::Disappear);
  });
  // Inherited members stay out of this list for a reason of types as well:
  // &DuzadArizevHospital::agent is still a pointer to a member of DuzadArizevBase, which Field
  // does not take for a derived class. InheritedField does the conversion where such an entry is
  // needed.
  registry.Add<DuzadArizevHospital, DuzadArizevBase>("DuzadArizevHospital", [](FieldSet<DuzadArizevHospital>& f) {
    f.Field("withoutFlashlightRange", &DuzadArizevHospital::withoutFlashlightRange);
    f.Field("fuseBox", &DuzadArizevHospital::fuseBox);
  });
  registry.Add<DuzadArizevTunnels, DuzadArizevBase>("DuzadArizevTunnels", [](FieldSet<DuzadArizevTunnels>& f) {
    using D = DuzadArizevTunnels;
    f.Field("withoutFlashlightRange", &D::withoutFlashlightRange).Field("lighterObj", &D::lighterObj);
    f.Field("upWanderRadiusMultiply", &D::upWanderRadiusMultiply).Field("checkPathValidTime", &D::checkPathValidTime);
  });
  registry.Add<THTunnelsManager, THManagerBase>("THTunnelsManager", [](FieldSet<THTunnelsManager>& f) {
    using T = THTunnelsManager;
    f.Field("ambientSound", &T::ambientSound).Field("tunnelsPlayerHand", &T::tunnelsPlayerHand).Field("cam", &T::cam);
    f.Field("lighter", &T::lighter).Field("viewFarTrigger", &T::viewFarTrigger);
    f.Field("firstAppearDelay", &T::firstAppearDelay).Field("blinkDurationRange", &T::blinkDurationRange);
    f.Field("upAppearDistanceRange", &T::upAppearDistanceRange);
    f.Field("appearShortDistanceRange", &T::appearShortDistanceRange);
    f.Field("blinkSounds", &T::blinkSounds).Field("blinkAudioSource", &T::blinkAudioSource);
    f.Field("bulbsParticles", &T::bulbsParticles).Field("lightsOffSeeFrustum", &T::lightsOffSeeFrustum);
    f.Field("blinkSpeed", &T::blinkSpeed).Field("lightEnableSpeed", &T::lightEnableSpeed);
    f.Method("ShowFarMessage", &T::ShowFarMessage);
  });
  registry.Add<BadassSense>("BadassSense", [](FieldSet<BadassSense>& f) {
    f.Field("viewDistance", &BadassSense::viewDistance).Field("farViewDistance", &BadassSense::farViewDistance);
    f.Field("fov", &BadassSense::fov).Field("playerColliderToRaycast", &BadassSense::playerColliderToRaycast);
    f.Field("headTransform", &BadassSense::headTransform).Field("playerTransform", &BadassSense::playerTransform);
  });
  // Registered with no base, so its animator and agent need entries of their own: nothing comes
  // from the list of DuzadArizevBase.
  registry.Add<Badass>("Badass", [](FieldSet<Badass>& f) {
    f.Field("animator", &Badass::animator).Field("agent", &Badass::agent).Field("badassSense", &Badass::badassSense);
    f.Field("camTransform", &Badass::camTransform).Field("audioSource", &Badass::audioSource);
    f.Field("shitAudioSource", &Badass::shitAudioSource);
    f.Field("offsetFromPlayerFace", &Badass::offsetFromPlayerFace).Field("lerpStopPoint", &Badass::lerpStopPoint);
    f.Field("attackDistance", &Badass::attackDistance).Field("moveTowardsSpeed", &Badass::moveTowardsSpeed);
    f.Field("distanceAheadToFirstWalk", &Badass::distanceAheadToFirstWalk).Field("lerpSpeed", &Badass::lerpSpeed);
  });
  // The returned entry is kept because one more field, with a reader written by hand, is appended
  // to it below. That happens before the next Add, so the reference need not outlive a later
  // change to the registry.
  ComponentType& hospital = registry.Add<THHospitalManager, THManagerBase>("THHospitalManager", [](FieldSet<THHospitalManager>& f) {
    f.Field("badassPlaces", &THHospitalManager::badassPlaces);
    f.Field("fuseBox", &THHospitalManager::fuseBox).Field("lightController", &THHospitalManager::lightController);
    f.Field("nearLightTrigger", &THHospitalManager::nearLightTrigger);
    f.Field("flashlightController", &THHospitalManager::flashlightController);
    f.Field("appearShortDistanceRange", &THHospitalManager::appearShortDistanceRange);
    f.Field("fastAppearDelayRange", &THHospitalManager::fastAppearDelayRange);
    f.Field("firstTenseDelayRange", &THHospitalManager::firstTenseDelayRange);
    f.Field("tenseDelayRange", &THHospitalManager::tenseDelayRange);
    f.Field("warningDelayRange", &THHospitalManager::warningDelayRange);
    f.Field("cardMethodTenseDelayWaveDecrementMult", &THHospitalManager::cardMethodTenseDelayWaveDecrementMult);
    f.Field("safeboxMethodTenseDelayWaveDecrementMult", &THHospitalManager::safeboxMethodTenseDelayWaveDecrementMult);
    f.Method("ShowWarning", &THHospitalManager::ShowWarning);
  });
  // A second creature is put at one of its places at every wave: a level that has one and
  // no places for it is refused here rather than failing when the first wave comes.
  hospital.fields.push_back({"badass", [](Component& c, const JsonValue& v, LoadContext& ctx, std::string& error) {
                               // The reader is handed a plain Component. The cast holds because
                               // this entry sits in the field list of THHospitalManager, so the
                               // object being filled is one.
                               auto& manager = static_cast<THHospitalManager&>(c);
                               // The ordinary handle codec does the reading, so a value it rejects
                               // fails with the codec's own error and no check of the places is
                               // queued.
                               if (!FieldCodec<Handle<GameObject>>::Read(v, manager.badass, ctx, error)) return false;
                               // Null and an empty string both mean that the level has no second
                               // creature. An empty badassPlaces is then fine, and the check below
                               // is skipped.
                               if (v.IsNull() || (v.IsString() && v.string.empty())) return true;
                               // Fixes run once every field is read: the list has its final size.
                               ctx.Defer(v, [&manager](LoadContext&, std::string& e) {
                                 // Testing the list right away would make the result depend on the
                                 // order of the fields: with "badass" read before "badassPlaces",
                                 // a correct level would still show an empty list. The manager is
                                 // captured by reference, so it must stay alive until the deferred
                                 // fixes have run.
                                 if (!manager.badassPlaces.empty()) return true;
                                 e = "the second creature has no badassPlaces to be put at";
                                 return false;
                               });
                               // Success here means only that the reference was read. The verdict
                               // on the places comes later, through the result of the deferred
                               // function.
                               return true;
                             }});
  registry.Add<EnemyArmTrigger>("EnemyArmTrigger", [](FieldSet<EnemyArmTrigger>& f) {
    f.Field("trigger", &EnemyArmTrigger::trigger).Field("idleCenterZ", &EnemyArmTrigger::idleCenterZ);
    f.Field("idleSizeZ", &EnemyArmTrigger::idleSizeZ).Field("myBone", &EnemyArmTrigger::myBone);
  });
  registry.Add<AttackBlockedTrigger>("AttackBlockedTrigger",
                                     [](FieldSet<AttackBlockedTrigger>& f) { f.Field("animator", &AttackBlockedTrigger::animator); });
  registry.Add<EnemyOpenCabinetTrigger>("EnemyOpenCabinetTrigger", [](FieldSet<EnemyOpenCabinetTrigger>& f) {
    f.Field("doors", &EnemyOpenCabinetTrigger::doors);
  });
  registry.Add<HospitalEnemyOpenCabinetTrigger, EnemyOpenCabinetTrigger>(
      "HospitalEnemyOpenCabinetTrigger", [](FieldSet<HospitalEnemyOpenCabinetTrigger>& f) {
        // May be left empty in a scene: MayBurstOpen then asks the current player hand for its
        // flashlight, and if there is none at all the cabinet may burst open.
        f.Field("flashlightController", &HospitalEnemyOpenCabinetTrigger::flashlightController);
      });
  registry.Add<EntityTrapdoorBlock>("EntityTrapdoorBlock", [](FieldSet<EntityTrapdoorBlock>& f) {
    f.Field("trigger", &EntityTrapdoorBlock::trigger).Field("jerrycans", &EntityTrapdoorBlock::jerrycans);
  });
  registry.Add<MoveCoarpseWhenBlink>("MoveCoarpseWhenBlink", [](FieldSet<MoveCoarpseWhenBlink>& f) {
    f.Field("manAnimator", &MoveCoarpseWhenBlink::manAnimator).Field("trigger", &MoveCoarpseWhenBlink::trigger);
    f.Field("candles", &MoveCoarpseWhenBlink::candles);
    // The number of dim phases that pass without effect, so the default of 2 makes the corpse move
    // from the third one on.
    f.Field("appearBlinkCounter", &MoveCoarpseWhenBlink::appearBlinkCounter);
    // May be left out, since Start fills an empty handle from LightController::Instance.
    f.Field("lightController", &MoveCoarpseWhenBlink::lightController);
  });
  registry.Add<OcclusionAreaView>("OcclusionAreaView", [](FieldSet<OcclusionAreaView>& f) {
    // The area counts as drawn until Start runs, so startDisabled takes effect there and not while
    // the scene is being read.
    f.Field("startDisabled", &OcclusionAreaView::startDisabled).Field("renderers", &OcclusionAreaView::renderers);
  });
  registry.Add<OcclusionTrigger>("OcclusionTrigger",
                                 [](FieldSet<OcclusionTrigger>& f) { f.Field("occlusionArea", &OcclusionTrigger::occlusionArea); });
  registry.Add<OcclusionByRoomTrigger>("OcclusionByRoomTrigger", [](FieldSet<OcclusionByRoomTrigger>& f) {
    f.Field("movableDoor", &OcclusionByRoomTrigger::movableDoor);
    f.Field("occlusionAreaView", &OcclusionByRoomTrigger::occlusionAreaView);
  });
  registry.Add<OcclusionByCabinetCrouchTrigger>("OcclusionByCabinetCrouchTrigger",
                                                [](FieldSet<OcclusionByCabinetCrouchTrigger>& f) {
                                                  using O = OcclusionByCabinetCrouchTrigger;
                                                  f.Field("crouch", &O::crouch).Field("movableDoorA", &O::movableDoorA);
                                                  f.Field("movableDoorB", &O::movableDoorB);
                                                  f.Field("occlusionAreaView", &O::occlusionAreaView);
                                                  f.Field("cardOutline", &O::cardOutline);
                                                  // Registered by name next to the fields because it
                                                  // clears the inside flag without any collider
                                                  // leaving the trigger.
                                                  f.Method("NotifyPlayerDead", &O::NotifyPlayerDead);
                                                });
  registry.Add<AudioHearLimit>("AudioHearLimit", [](FieldSet<AudioHearLimit>& f) {
    f.Field("audioListener", &AudioHearLimit::audioListener).Field("audioSource", &AudioHearLimit::audioSource);
    f.Field("linearReductionStart", &AudioHearLimit::linearReductionStart);
    f.Field("linearReductionEnd", &AudioHearLimit::linearReductionEnd);
  });
  registry.Add<MonsterDebugOverlay>("MonsterDebugOverlay", [](FieldSet<MonsterDebugOverlay>& f) {
    f.Field("monster", &MonsterDebugOverlay::monster).Field("sense", &MonsterDebugOverlay::sense);
    f.Field("tensionManager", &MonsterDebugOverlay::tensionManager).Field("label", &MonsterDebugOverlay::label);
    // With this set in a scene, the overlay is on from the first update, with no key press.
    f.Field("visible", &MonsterDebugOverlay::visible);
  });
}

// Builds the text by plain appending, so the order of the statements is the order of the members.
// With json at "{" and no hub, the result holds "chasing":false, "position":null, "lives":null and
// "totallyDead":false, while mode, tension and death carry the names of Absent, Idle and Alive.
void AppendMonsterState(std::string& json) {
  const GenericManager* manager = GenericManager::Instance.Get();
  // Each handle is resolved on its own, so a hub that lacks one of the three still reports the
  // other two.
  const DuzadArizevBase* monster = manager ? manager->realEnemy.Get() : nullptr;
  const THManagerBase* tension = manager ? manager->enemyManager.Get() : nullptr;
  const DeathAnimation* death = manager ? manager->deathAnimation.Get() : nullptr;
  // A separator is needed only after an earlier member: "{" gets none, {"a":1 gets a comma, and an
  // empty string is left as it is.
  if (!json.empty() && json.back() != '{') json += ",";
  json += "\"monster\":{\"mode\":\"";
  json += DuzadArizevBase::ModeName(monster ? monster->CurrentMode() : DuzadArizevBase::Mode::Absent);
  json += "\",\"tension\":\"";
  json += THManagerBase::PhaseName(tension ? tension->CurrentPhase() : THManagerBase::Phase::Idle);
  json += "\",\"chasing\":";
  // && binds tighter than ?:, so the whole test picks the word, and a missing hub gives false.
  json += manager && manager->EnemyFollowing ? "true" : "false";
  json += ",\"position\":";
  // An inactive monster keeps its mode in the dump but has no position, so a reader must accept
  // null here even when the mode is not the absent one.
  if (monster && monster->gameObject().activeInHierarchy()) {
    const glm::vec3 p = monster->transform().position();
    // std::to_string writes six decimals, so 1.5 comes out as 1.500000.
    json += "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + "]";
  } else {
    json += "null";
  }
  // The brace closes the "monster" object here. The lives, totallyDead and death members that
  // follow are its siblings, not parts of it.
  json += "},\"lives\":";
  // A missing death component gives null, which keeps it apart from a count of 0. The two members
  // after it have no such mark and fall back to false and Alive.
  json += death ? std::to_string(death->CurrentLifes) : "null";
  json += ",\"totallyDead\":";
  json += death && death->IsTotallyDead ? "true" : "false";
  json += ",\"death\":\"";
  json += DeathAnimation::StageName(death ? death->CurrentStage() : DeathAnimation::Stage::Alive);
  // Only the string is closed: the brace of the enclosing object is left to the caller, who can
  // append more members first.
  json += "\"";
}

// Takes the hub's field set from the caller, so the hub itself is registered elsewhere.
// AppendMonsterState reads both of these handles, and an empty one shows up there as the Idle
// phase or as null lives.
void AddMonsterHubFields(FieldSet<GenericManager>& f) {
  f.Field("enemyManager", &GenericManager::enemyManager).Field("deathAnimation", &GenericManager::deathAnimation);
}

}  // namespace lurk
