/*
 * Makes the world components known by name and reports the doors as JSON. RegisterWorldComponents
 * gives the registry a type name for each component, with a function that pairs strings with
 * pointers to its fields and methods. AppendDoorState is separate from that: it walks the
 * MovableDoor objects of the active scene, using DoorName and Angle to format what it finds.
 */
#include "game/world/WorldComponents.h"

#include <cstdio>

#include "engine/audio/AudioClipCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/monster/MinMaxRangeCodec.h"
#include "game/player/LadderClimb.h"
#include "game/world/DoorTrigger.h"
#include "game/world/DoubleMovableDoor.h"
#include "game/world/Drawer.h"
#include "game/world/DrawerTrigger.h"
#include "game/world/EndDoor.h"
#include "game/world/MuteDoor.h"
#include "game/world/ObjectGroup.h"
#include "game/world/SimpleDoor.h"
#include "game/world/SlideDoor.h"
#include "game/world/SlideDoorTrigger.h"
#include "game/world/Trapdoor.h"
#include "game/world/WoodLocker.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "game/levels/LightController.h"
#include "game/monster/THManagerBase.h"
#include "game/monster/EntityTrapdoorBlock.h"
#include "game/world/BoardBarrier.h"
#include "game/world/BoardFallSound.h"
#include "game/world/CardInsert.h"
#include "game/world/Computer.h"
#include "game/world/FuseBox.h"
#include "game/world/BarCutter.h"
#include "game/world/ElevatorSwitch.h"
#include "game/world/LeverTunnels.h"
#include "game/monster/THTunnelsManager.h"
#include "game/items/GlowObject.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/Crouch.h"
#include "engine/ui/Image.h"
#include "game/world/SecurityCard.h"

namespace lurk {

// The strings are what a lookup by name sees. A C++ member can be renamed as long as its string
// stays, while a changed string breaks whatever still uses the old one. State that a component
// works out for itself while running is mostly left off the lists, so check the class before
// adding a field here.
void RegisterWorldComponents(ComponentRegistry& registry) {
  registry.Add<MovableDoor>("MovableDoor", [](FieldSet<MovableDoor>& f) {
    using M = MovableDoor;
    f.Field("_slamOpenStopPointRange", &M::_slamOpenStopPointRange).Field("openStopPointRange", &M::openStopPointRange);
    // The state is a registered field like the settings around it, so a door need not begin in the
    // class's default state.
    f.Field("currentState", &M::currentState);
    f.Field("closedClip", &M::closedClip).Field("closeProblemClip", &M::closeProblemClip);
    f.Field("lockedClip", &M::lockedClip).Field("openClip", &M::openClip).Field("slamClip", &M::slamClip);
    f.Field("squeakDiscreteClip", &M::squeakDiscreteClip).Field("squeakProblemOpenClip", &M::squeakProblemOpenClip);
    f.Field("unlockClip", &M::unlockClip).Field("audioSource", &M::audioSource);
    f.Field("openAxis", &M::openAxis).Field("triggerAxis", &M::triggerAxis);
    f.Field("_isBigDoor", &M::_isBigDoor).Field("_locked", &M::_locked).Field("downPart", &M::downPart);
    f.Field("ignorePush", &M::ignorePush).Field("invertColliders", &M::invertColliders);
    f.Field("invertCollidersShift", &M::invertCollidersShift);
    f.Field("makeDiscreteMovementSound", &M::makeDiscreteMovementSound);
    f.Field("playAudioOnStartOpen", &M::playAudioOnStartOpen).Field("preferOpen", &M::preferOpen);
    f.Field("preferCloseInFirstTime", &M::preferCloseInFirstTime);
    f.Field("problemInTheLocker", &M::problemInTheLocker).Field("straight", &M::straight);
    f.Field("useCloseSoundAtTheBeginning", &M::useCloseSoundAtTheBeginning);
    f.Field("useLessTriggerPadding", &M::useLessTriggerPadding);
    f.Field("useLessVolumeToClose", &M::useLessVolumeToClose).Field("useTriggerShift", &M::useTriggerShift);
    f.Field("coll", &M::coll).Field("startRotation", &M::startRotation).Field("weight", &M::weight);
    f.Field("_keyId", &M::_keyId).Field("obstacle", &M::obstacle).Field("pivot", &M::pivot);
    // These take part in calls by name; C++ code such as WoodLocker, which calls SetInteractable
    // through a handle, does not depend on this list.
    f.Method("OpenOrClose", &M::OpenOrClose).Method("Unlock", &M::Unlock);
    f.Method("SetInteractable", &M::SetInteractable).Method("TryOpenForced", &M::TryOpenForced);
  });
  // The second template argument names MovableDoor as the base, so only the two fields that the
  // double door adds are listed.
  registry.Add<DoubleMovableDoor, MovableDoor>("DoubleMovableDoor", [](FieldSet<DoubleMovableDoor>& f) {
    f.Field("skipUpdateObstacle", &DoubleMovableDoor::skipUpdateObstacle);
    f.Field("sideDoor", &DoubleMovableDoor::sideDoor);
  });
  // The volume holds the link to its door, not the other way round, and says which side of it the
  // volume stands for.
  registry.Add<DoorTrigger>("DoorTrigger", [](FieldSet<DoorTrigger>& f) {
    f.Field("door", &DoorTrigger::door).Field("triggerSide", &DoorTrigger::triggerSide);
  });
  // Smoothness and top speed are missing because they are compile-time constants in SimpleDoor:
  // changing them changes every such lid. What can differ from lid to lid is the open angle, the
  // pitch, the clips, the axis and the pivot.
  registry.Add<SimpleDoor>("SimpleDoor", [](FieldSet<SimpleDoor>& f) {
    f.Field("_openStopPointRange", &SimpleDoor::_openStopPointRange).Field("_pitchRange", &SimpleDoor::_pitchRange);
    f.Field("closedClip", &SimpleDoor::closedClip).Field("openClip", &SimpleDoor::openClip);
    // The axis is a MovableDoor::Axis, which SimpleDoor casts to the index that DoorMotion
    // expects. The enum's numbers therefore matter to lids as well as to doors.
    f.Field("audioSource", &SimpleDoor::audioSource).Field("axis", &SimpleDoor::axis).Field("pivot", &SimpleDoor::pivot);
    f.Method("OpenOrClose", &SimpleDoor::OpenOrClose);
  });
  // Has the same kind of open range and axis as SimpleDoor, but no clip and no audio source to
  // set.
  registry.Add<MuteDoor>("MuteDoor", [](FieldSet<MuteDoor>& f) {
    f.Field("_openStopPointRange", &MuteDoor::_openStopPointRange).Field("axis", &MuteDoor::axis);
    f.Field("straight", &MuteDoor::straight).Field("glow", &MuteDoor::glow).Field("myOutline", &MuteDoor::myOutline);
    f.Field("pivot", &MuteDoor::pivot);
    f.Method("OpenOrClose", &MuteDoor::OpenOrClose);
  });
  registry.Add<SlideDoor>("SlideDoor", [](FieldSet<SlideDoor>& f) {
    f.Field("audioSource", &SlideDoor::audioSource).Field("trigger", &SlideDoor::trigger);
    // Unlike SimpleDoor, this door has its speed and smoothing as fields, so they can be set door
    // by door.
    f.Field("maxSpeed", &SlideDoor::maxSpeed).Field("smoothTime", &SlideDoor::smoothTime);
    // The open position is a distance along the local x axis, 0.85 to 0.9 by default. Trapdoor
    // registers the same name for an angle in degrees, so values must not be copied from one to
    // the other. _locked defaults to true: a door meant to start unlocked has to say so.
    f.Field("targetOpenPos", &SlideDoor::targetOpenPos).Field("_locked", &SlideDoor::_locked);
    // The same OpenOrClose is also declared as a server RPC in SlideDoor's constructor. The two
    // declarations are separate, so a rename has to cover both. The sound RPCs are declared only
    // there.
    f.Method("OpenOrClose", &SlideDoor::OpenOrClose).Method("Unlock", &SlideDoor::Unlock);
  });
  // This handle is the volume's whole link to the door: when it is unset, people entering and
  // leaving have no effect.
  registry.Add<SlideDoorTrigger>("SlideDoorTrigger",
                                 [](FieldSet<SlideDoorTrigger>& f) { f.Field("slideDoor", &SlideDoorTrigger::slideDoor); });
  // The screw count is not a field: a hatch starts with two screws, so DecreaseLockerCount has to
  // be called twice before it can open. _open is not one either, so a hatch starts out shut as far
  // as its logic goes.
  registry.Add<Trapdoor>("Trapdoor", [](FieldSet<Trapdoor>& f) {
    f.Field("closeClip", &Trapdoor::closeClip).Field("closingClip", &Trapdoor::closingClip);
    f.Field("openClip", &Trapdoor::openClip).Field("audioSource", &Trapdoor::audioSource);
    f.Field("bigBlocker", &Trapdoor::bigBlocker).Field("doorTrigger", &Trapdoor::doorTrigger);
    f.Field("ladderTrigger", &Trapdoor::ladderTrigger);
    // Each of the three clips has its own volume: closing is heard as the lid starts down, close
    // when it lands, and open as it starts up.
    f.Field("closeVolume", &Trapdoor::closeVolume).Field("closingVolume", &Trapdoor::closingVolume);
    f.Field("openVolume", &Trapdoor::openVolume).Field("maxSpeed", &Trapdoor::maxSpeed);
    f.Field("smoothTime", &Trapdoor::smoothTime).Field("ladderBlocks", &Trapdoor::ladderBlocks);
    // This range is in degrees, 100 to 110 by default, and a fresh value is drawn for each
    // opening. An unset ladder simply drops out of the checks in OpenOrClose.
    f.Field("ladderClimb", &Trapdoor::ladderClimb).Field("targetOpenPos", &Trapdoor::targetOpenPos);
    f.Field("obstacle", &Trapdoor::obstacle).Field("pivot", &Trapdoor::pivot);
    // Without this link nothing lying on the hatch can hold it shut; SetBlockingOpening still can.
    f.Field("trapdoorBlock", &Trapdoor::trapdoorBlock);
    f.Method("OpenOrClose", &Trapdoor::OpenOrClose).Method("DecreaseLockerCount", &Trapdoor::DecreaseLockerCount);
    // The one method here that takes an argument: true forbids opening, false allows it again.
    f.Method("SetBlockingOpening", &Trapdoor::SetBlockingOpening);
  });
  registry.Add<EndDoor>("EndDoor", [](FieldSet<EndDoor>& f) {
    f.Field("runawayAudio", &EndDoor::runawayAudio);
    f.Method("PlayerWin", &EndDoor::PlayerWin).Method("PlayRunawayAudio", &EndDoor::PlayRunawayAudio);
  });
  // The speed and smoothing pair has the same names as in SlideDoor and Trapdoor, but each class
  // has its own defaults, so a value left out means something different in each.
  registry.Add<Drawer>("Drawer", [](FieldSet<Drawer>& f) {
    f.Field("closeClip", &Drawer::closeClip).Field("openClip", &Drawer::openClip);
    f.Field("audioSource", &Drawer::audioSource).Field("trigger", &Drawer::trigger);
    f.Field("maxSpeed", &Drawer::maxSpeed).Field("smoothTime", &Drawer::smoothTime);
    f.Field("startPoint", &Drawer::startPoint).Field("openRange", &Drawer::openRange);
    f.Method("OpenOrClose", &Drawer::OpenOrClose);
  });
  registry.Add<DrawerTrigger>("DrawerTrigger", [](FieldSet<DrawerTrigger>& f) { f.Field("drawer", &DrawerTrigger::drawer); });
  // Registers data only: the group offers no method to call by name. The two multiplayer flags are
  // separate fields, and setting one does not set the other here.
  registry.Add<ObjectGroup>("ObjectGroup", [](FieldSet<ObjectGroup>& f) {
    f.Field("objects", &ObjectGroup::objects).Field("disableOnMultiplayer", &ObjectGroup::disableOnMultiplayer);
    f.Field("disableOnAnyMultiplayer", &ObjectGroup::disableOnAnyMultiplayer);
  });
  registry.Add<WoodLocker>("WoodLocker", [](FieldSet<WoodLocker>& f) {
    using W = WoodLocker;
    f.Field("breakAudioSource", &W::breakAudioSource).Field("chainClipsAudioSource", &W::chainClipsAudioSource);
    // Both delays run from the moment of the break: by default the chain is heard after 0.3
    // seconds and the doors are freed after 1.
    f.Field("coll", &W::coll).Field("allowOpenDoorDelay", &W::allowOpenDoorDelay);
    // The push and torque ranges give sizes; the sign is drawn at random, so 1 to 2 also stands
    // for -2 to -1.
    f.Field("clipAudioPlayDelay", &W::clipAudioPlayDelay).Field("padlockPushForceRange", &W::padlockPushForceRange);
    f.Field("padlockStartTorqueRange", &W::padlockStartTorqueRange);
    f.Field("doorA", &W::doorA).Field("doorB", &W::doorB).Field("chainRoot", &W::chainRoot);
    // chainBodies is a list: a link left out of it stays kinematic and hangs in the air when the
    // lock breaks.
    f.Field("padlockBody", &W::padlockBody).Field("padlockUp", &W::padlockUp).Field("chainBodies", &W::chainBodies);
    // Broke is the entry to use by name, because it chooses between the direct call and the
    // broadcast; BrokeRPC is declared in the constructor instead. "AllowOpenDoors" is also the
    // string that BrokeRPC passes to Invoke, so the two must stay the same.
    f.Method("Broke", &W::Broke).Method("AllowOpenDoors", &W::AllowOpenDoors);
  });
  registry.Add<BoardBarrier>("BoardBarrier", [](FieldSet<BoardBarrier>& f) {
    f.Field("audioSource", &BoardBarrier::audioSource).Field("unitSphereMult", &BoardBarrier::unitSphereMult);
    f.Field("plankA", &BoardBarrier::plankA).Field("plankB", &BoardBarrier::plankB);
    f.Field("pitchRange", &BoardBarrier::pitchRange).Field("pushForceRange", &BoardBarrier::pushForceRange);
    f.Field("startTorqueRange", &BoardBarrier::startTorqueRange).Field("unlockingDoor", &BoardBarrier::unlockingDoor);
    f.Field("body", &BoardBarrier::body).Field("pushForceMult", &BoardBarrier::pushForceMult);
    f.Method("Broke", &BoardBarrier::Broke);
  });
  registry.Add<BoardFallSound>("BoardFallSound", [](FieldSet<BoardFallSound>& f) {
    f.Field("audioSource", &BoardFallSound::audioSource).Field("pitchRange", &BoardFallSound::pitchRange);
    f.Field("volumeReduceRange", &BoardFallSound::volumeReduceRange).Field("body", &BoardFallSound::body);
    f.Field("minimumVolume", &BoardFallSound::minimumVolume).Field("waitDelay", &BoardFallSound::waitDelay);
    f.Method("AllowSound", &BoardFallSound::AllowSound);
  });
  registry.Add<LeverTunnels>("LeverTunnels", [](FieldSet<LeverTunnels>& f) {
    f.Field("leverAnimation", &LeverTunnels::leverAnimation).Field("leverAudioSource", &LeverTunnels::leverAudioSource);
    f.Field("tunnelsManager", &LeverTunnels::tunnelsManager);
    f.Method("Toggle", &LeverTunnels::Toggle);
  });
  registry.Add<ElevatorSwitch>("ElevatorSwitch", [](FieldSet<ElevatorSwitch>& f) {
    using E = ElevatorSwitch;
    f.Field("openAudio", &E::openAudio).Field("closeAudio", &E::closeAudio).Field("insideAudio", &E::insideAudio);
    f.Field("tunnelsManager", &E::tunnelsManager).Field("meshRenderer", &E::meshRenderer).Field("meshRenderer2", &E::meshRenderer2);
    f.Field("defaultColor", &E::defaultColor).Field("brightColor", &E::brightColor);
    f.Field("elevatorTrigger", &E::elevatorTrigger).Field("doorOpenOffset", &E::doorOpenOffset);
    f.Field("liftOffset", &E::liftOffset).Field("enterDelay", &E::enterDelay).Field("speed", &E::speed);
    // The doors come as three pairs, A with B, told apart by no number, 2 and 3. Each leaf is a
    // field of its own, so a leaf set under the wrong name is not noticed here.
    f.Field("liftDelay", &E::liftDelay).Field("doorA", &E::doorA).Field("doorB", &E::doorB);
    f.Field("doorA2", &E::doorA2).Field("doorB2", &E::doorB2).Field("doorA3", &E::doorA3).Field("doorB3", &E::doorB3);
    f.Field("lift", &E::lift);
    f.Method("Toggle", &E::Toggle);
  });
  registry.Add<BarCutter>("BarCutter", [](FieldSet<BarCutter>& f) {
    f.Field("messager", &BarCutter::messager).Field("audioSource", &BarCutter::audioSource);
    f.Field("buttonImage", &BarCutter::buttonImage).Field("barGlow", &BarCutter::barGlow);
    f.Field("particle", &BarCutter::particle).Field("body", &BarCutter::body).Field("playerCrouch", &BarCutter::playerCrouch);
    f.Field("force", &BarCutter::force).Field("completionLength", &BarCutter::completionLength);
    f.Method("SetImageEnabled", &BarCutter::SetImageEnabled).Method("RemoveGlow", &BarCutter::RemoveGlow);
  });
  registry.Add<FuseBox>("FuseBox", [](FieldSet<FuseBox>& f) {
    f.Field("audioSource", &FuseBox::audioSource).Field("audioSourceZap", &FuseBox::audioSourceZap);
    f.Field("glowObject", &FuseBox::glowObject);
    f.Field("maximumAttempts", &FuseBox::maximumAttempts).Field("lightController", &FuseBox::lightController);
    f.Field("lightOffColor", &FuseBox::lightOffColor).Field("lightOnColor", &FuseBox::lightOnColor);
    f.Field("brokeDelayRange", &FuseBox::brokeDelayRange).Field("particles", &FuseBox::particles);
    f.Field("lights", &FuseBox::lights).Field("enemyManager", &FuseBox::enemyManager);
    f.Method("TryTurnOn", &FuseBox::TryTurnOn).Method("Broke", &FuseBox::Broke).Method("BreakNow", &FuseBox::BreakNow);
  });
  // Only the look of the reader's lights is set from outside. The four owner facts are left out
  // because Awake overwrites them with the "unknown" text, so a value given here would be lost.
  // The validated flags start false and change through ValidateFound.
  registry.Add<SecurityCard>("SecurityCard", [](FieldSet<SecurityCard>& f) {
    f.Field("ledGreen", &SecurityCard::ledGreen).Field("led1", &SecurityCard::led1).Field("led2", &SecurityCard::led2);
  });
  registry.Add<CardInsert>("CardInsert", [](FieldSet<CardInsert>& f) {
    f.Field("trigger", &CardInsert::trigger).Field("maxSpeed", &CardInsert::maxSpeed);
    f.Field("smoothTime", &CardInsert::smoothTime).Field("targetY", &CardInsert::targetY);
    f.Field("meshRenderer", &CardInsert::meshRenderer).Field("glowObject", &CardInsert::glowObject);
  });
  registry.Add<Computer>("Computer", [](FieldSet<Computer>& f) {
    f.Field("cardInsert", &Computer::cardInsert).Field("bootDelay", &Computer::bootDelay);
    f.Field("delayToLoadInfo", &Computer::delayToLoadInfo).Field("loadingTweenDelay", &Computer::loadingTweenDelay);
    f.Field("maximumDelay", &Computer::maximumDelay).Field("openAppDelay", &Computer::openAppDelay);
    f.Field("showHintDelay", &Computer::showHintDelay).Field("turnOffDelay", &Computer::turnOffDelay);
    // The computer reaches its neighbours through handles: the card slot above, the fuse box here
    // and the card below. Each is set separately, so a new computer needs all of these links
    // filled in.
    f.Field("fuseBox", &Computer::fuseBox).Field("backlight", &Computer::backlight);
    f.Field("lightController", &Computer::lightController).Field("ledOff", &Computer::ledOff);
    f.Field("ledOn", &Computer::ledOn).Field("led", &Computer::led).Field("securityCard", &Computer::securityCard);
    f.Field("cardManagerLoading", &Computer::cardManagerLoading);
    f.Field("cardManagerMiddle", &Computer::cardManagerMiddle);
    f.Field("cardManagerTitle", &Computer::cardManagerTitle);
    f.Method("Interact", &Computer::Interact).Method("Shutdown", &Computer::Shutdown);
    f.Method("DrawScreen", &Computer::DrawScreen).Method("UpdateCardManager", &Computer::UpdateCardManager);
    f.Method("ShowNeedCardInfoHint", &Computer::ShowNeedCardInfoHint);
  });
}

namespace {

// A door is named by its place in the level: the path below the level's placements.
std::string DoorName(const MovableDoor& door) {
  std::string path = door.transform().Path();
  const std::string placements = "/Placements/";
  // Cuts after the first match: "Farm/Placements/Hall/Door" is found at 4, the marker is 12 long,
  // and from 16 on "Hall/Door" is left. A path without the marker is kept whole, so the door still
  // has a name.
  const size_t at = path.find(placements);
  return at == std::string::npos ? path : path.substr(at + placements.size());
}

std::string Angle(float degrees) {
  char text[32];
  // Two decimals keep the report short and steady: 79.456 becomes "79.46" and 0 becomes "0.00".
  // snprintf is given the buffer's size, so an absurdly long number is cut off and does not run
  // past the end.
  std::snprintf(text, sizeof text, "%.2f", degrees);
  return text;
}

}  // namespace

// Adds one member to a JSON object that the caller has begun. The text starts with a comma, so the
// object must already be open and hold at least one member, and the caller still has to close it.
void AppendDoorState(std::string& json) {
  json += ", \"doors\": [";
  // With no engine running the list stays empty, and the result is still well-formed JSON with
  // "doors": [].
  if (Engine::Exists()) {
    bool first = true;
    // Only MovableDoor objects are looked for. SimpleDoor, SlideDoor and Trapdoor derive from
    // other bases, so lids, sliding doors and hatches do not appear in this list.
    for (const MovableDoor* door : Engine::Current().ActiveScene().FindObjectsOfType<MovableDoor>()) {
      // The comma goes in front of each entry but the first, which avoids a trailing comma that
      // JSON does not allow.
      json += first ? "" : ", ";
      first = false;
      // No quotes are added around the name or the state here, so EscapeJsonString has to supply
      // them; adding them here as well would double them.
      json += "{\"name\": " + EscapeJsonString(DoorName(*door));
      json += ", \"state\": " + EscapeJsonString(MovableDoor::StateName(door->currentState));
      json += ", \"angle\": " + Angle(door->CurrentAngle());
      // The std::string is needed: a literal and the result of the choice are both plain character
      // pointers, which C++ cannot add. The value is written as a bare true or false, so it reads
      // as a JSON boolean and not as text.
      json += std::string(", \"locked\": ") + (door->Locked() ? "true" : "false") + "}";
    }
  }
  json += "]";
}

}  // namespace lurk
