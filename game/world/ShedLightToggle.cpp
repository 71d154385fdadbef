/*
 * Switches the shed from dark to lit, once. Awake and Start set up the dark state; TurnOn then
 * checks the cover and the gripper where the player acts, and TurnOnRPC makes the visible change,
 * called directly with the network off and broadcast otherwise. _lightsOn is the latch they share:
 * it is set at the end of TurnOnRPC and not cleared again. PlayerInside stands apart and reads the
 * latch only to choose whether to give the hint.
 */
#include "game/world/ShedLightToggle.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GenericManager.h"
#include "game/items/FarmPlayerHand.h"
#include "game/items/GlowObject.h"
#include "game/items/ObjectOutline.h"
#include "game/net/GameNetworking.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {
// A lamp's glowing parts (its light's children) go on and off with it.
void SetLightOn(const Handle<Light>& light, bool on) {
  Light* l = light.Get();
  if (!l) return;
  l->SetEnabled(on);
  for (Transform* part : l->transform().children()) part->gameObject().SetActive(on);
}
}  // namespace

ShedLightToggle::ShedLightToggle() : NetworkBehaviour("ShedLightToggle") {
  DeclareClientRpc("TurnOnRPC", NetChannel::Reliable, &ShedLightToggle::TurnOnRPC);
}

void ShedLightToggle::Awake() {
  if (GameObject* on = cableOn.Get()) on->SetActive(false);
  if (GameObject* b = board.Get()) b->transform().localPosition = glm::vec3(0);
}

// The shed stands dark, its box's red lamp lit, until the cable is reconnected.
void ShedLightToggle::Start() {
  // If the cable was reconnected before Start ran, the lit state must not be overwritten with the
  // dark one.
  if (_lightsOn) return;
  SetLightOn(internalLight, false);
  SetLightOn(greenLight, false);
  SetLightOn(redLight, true);
}

void ShedLightToggle::TurnOn() {
  GenericManager* hub = GenericManager::Instance.Get();
  if (_lightsOn) {
    if (hub) hub->ShowHint("power_box_already_on");
    return;
  }
  // The size of the angle counts, not its sign: -50 lets the hand through, 43 does not. A box with
  // no cover set is open to the hand.
  const MovableDoor* cover = coverDoor.Get();
  if (cover && std::fabs(cover->CurrentAngle()) < COVER_OPEN_ANGLE) return;
  // The glow has done its work once the cable is reached, so it goes even when the gripper is
  // still missing.
  if (GlowObject* glow = cableGlow.Get()) glow->RemoveGlow();
  FarmPlayerHand* hand = FarmPlayerHand::Current();
  if (!hand || !hand->HoldingGripper()) {
    if (hub) hub->ShowHint("need_grip");
    return;
  }
  hand->DropGripper();
  for (const Handle<ObjectOutline>& item : insideObjects)
    if (ObjectOutline* outline = item.Get()) outline->SetIgnoreActivation(false);
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    TurnOnRPC();
  else
    SendClientRpc("TurnOnRPC");
}

void ShedLightToggle::TurnOnRPC() {
  if (_lightsOn) return;
  SetLightOn(redLight, false);
  SetLightOn(greenLight, true);
  if (GameObject* off = cableOff.Get()) off->SetActive(false);
  if (GameObject* on = cableOn.Get()) on->SetActive(true);
  PlaySparks();
  SetLightOn(internalLight, true);
  _lightsOn = true;
}

void ShedLightToggle::PlaySparks() {
  AudioSource* spark = sparkAudio.Get();
  // A spark still sounding means the effect is running, so a second one is not laid over it.
  if (spark && spark->isPlaying()) return;
  if (spark) spark->Play();
  if (ParticleSystem* p = particles.Get()) p->Play();
  StartRoutine(SparkFlash());
}

Routine ShedLightToggle::SparkFlash() {
  SetLightOn(sparkLight, true);
  co_await Seconds(SPARK_DELAY);
  SetLightOn(sparkLight, false);
}

void ShedLightToggle::PlayerInside() {
  // The volume goes off on the first entry even if the light is already on.
  if (GameObject* volume = entranceTrigger.Get()) {
    if (!volume->activeSelf()) return;
    volume->SetActive(false);
  }
  if (_lightsOn) return;
  if (GenericManager* hub = GenericManager::Instance.Get()) hub->ShowHintDelayed("dark_place");
}

}  // namespace lurk
