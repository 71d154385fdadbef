/*
 * Runs the hospital's endless wave cycle and the warning that normally starts it. Start schedules
 * ShowWarning, which begins StartTension; each pass darkens the building, places the second
 * creature, brings the monster in through TryAppear, waits for a fair moment to remove it, then
 * rests. The state of the flashlight, lamp and fuse box is read afresh at each decision, so a
 * change in the middle of a wave affects the next one. GoneEnemy closes a wave and is also reached
 * through the base Disappear, which restarts the cycle.
 */
#include "game/monster/THHospitalManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/items/FlashlightController.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/levels/LightController.h"
#include "game/levels/NoSpawnLamp.h"
#include "game/monster/Badass.h"
#include "game/world/FuseBox.h"

namespace lurk {

bool THHospitalManager::FlashlightOn() const {
  // A level without a flashlight never holds the monster back for want of one.
  const FlashlightController* flashlight = flashlightController.Get();
  return !flashlight || flashlight->IsLightOn();
}

bool THHospitalManager::InLampArea(const glm::vec3& point) const {
  const NoSpawnLamp* lamp = nearLightTrigger.Get();
  return lamp && lamp->GetTriggerBounds().Contains(point);
}

bool THHospitalManager::FuseBoxBroken() const {
  const FuseBox* box = fuseBox.Get();
  return box && box->IsBroken();
}

// False while the fuse box works. Once it is broken, the player needs a charged flashlight that is
// also held; a level with no flashlight then counts as a problem, unlike in FlashlightOn, where a
// missing one counts as lit.
bool THHospitalManager::PlayerHavesAProblem() const {
  // The building stays dark for good and the player has no working flashlight in hand.
  if (!FuseBoxBroken()) return false;
  const FlashlightController* flashlight = flashlightController.Get();
  const GenericManager* manager = GenericManager::Instance.Get();
  const auto* hand = manager ? dynamic_cast<const HospitalPlayerHand*>(manager->playerHand.Get()) : nullptr;
  return !(flashlight && flashlight->BatteryLevel() > 0 && hand && hand->HoldingFlashlight());
}

bool THHospitalManager::PlayerHavesALight() const {
  const FlashlightController* flashlight = flashlightController.Get();
  const NoSpawnLamp* lamp = nearLightTrigger.Get();
  return (flashlight && flashlight->IsLightOn()) || (lamp && lamp->PlayerNearFromLight());
}

float THHospitalManager::GetRandomNextTensionDelay() const {
  float r = tenseDelayRange.GetRandomValue();
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  const bool cardMethod = hand && hand->GetUserMethod() == HospitalPlayerHand::UserMethod::CARD_METHOD;
  // Progress shortens the rest in proportion, with a factor chosen by the player's method. A draw
  // of 60 at wave 0.5 with a factor of 0.5 loses 15 and gives 45; hard mode makes that 40.5.
  r -= r * GetWave() * (cardMethod ? cardMethodTenseDelayWaveDecrementMult : safeboxMethodTenseDelayWaveDecrementMult);
  const GameSettings* settings = GameSettings::Instance.Get();
  if (settings && settings->HardMode()) r *= 0.9f;
  return r;
}

GameObject* THHospitalManager::GetRandomizedBadassPlace() const {
  // Like the monster, the creature is never put in the player's room or view: it leaps at
  // once at a player it finds beside it, so a player shut in a room would have no way out.
  std::vector<GameObject*> places;
  for (const Handle<GameObject>& place : badassPlaces)
    if (GameObject* object = place.Get(); object && FairAppearPoint(object->transform().position(), MinMaxRange{}))
      places.push_back(object);
  if (places.empty()) return nullptr;
  const glm::vec3 player = PlayerPosition();
  // Sorted nearest first, so drawing from the front half favours places close to the player: five
  // places give a half of 2. A single place skips the draw, as its half would be 0.
  std::stable_sort(places.begin(), places.end(), [&player](GameObject* a, GameObject* b) {
    return CommonUtils::Get3DSqrDistance(a->transform().position(), player) <
           CommonUtils::Get3DSqrDistance(b->transform().position(), player);
  });
  const int half = static_cast<int>(places.size()) / 2;
  return places[static_cast<size_t>(places.size() < 2 ? 0 : Random::Range(0, half))];
}

bool THHospitalManager::IsEnemySeemByCamera(const Transform& target) const {
  // Standing in the lamp's area counts as seen whether or not the lamp works. After that the
  // flashlight's frustum decides alone when there is a flashlight, and the camera is asked only
  // when there is none.
  if (InLampArea(target.position())) return true;
  if (const FlashlightController* flashlight = flashlightController.Get()) return flashlight->InFlashlightFrustum(target);
  const GenericManager* manager = GenericManager::Instance.Get();
  return InCameraView(manager ? manager->cam.Get() : nullptr, target.position());
}

void THHospitalManager::Start() {
  const float delay = warningDelayRange.GetRandomValue();
  _warningScheduledTime = Time::time() + delay;
  Invoke("ShowWarning", delay);
}

void THHospitalManager::SkipWarningDelay(float newRemainingSec) {
  // Only a sooner time is accepted. With the warning due at 50 and the clock at 20, a request for
  // 10 moves it to 30, while one for 40 is ignored. Once the warning has fired, the time left is
  // zero or less, so a request of zero or more does not repeat it.
  if (newRemainingSec >= _warningScheduledTime - Time::time()) return;
  CancelInvoke("ShowWarning");
  _warningScheduledTime = Time::time() + newRemainingSec;
  Invoke("ShowWarning", newRemainingSec);
}

void THHospitalManager::ShowWarning() {
  if (LightController* lights = lightController.Get()) lights->StartJBlink();
  // A cycle already under way (started by a death or the lights before the warning came)
  // goes on; the warning does not start a second one beside it.
  if (running) return;
  // The flag makes StartTension open with the short first delay instead of a full rest.
  BeginTension(true);
}

bool THHospitalManager::TryAppear(bool useVerification) {
  // Without a light the nearer ring is used, so the monster appears closer in the dark.
  const MinMaxRange range = PlayerHavesALight() ? appearDistanceRange : appearShortDistanceRange;
  NavigationHit hit;
  if (!CandidatePoint(range, hit)) return false;
  const NoSpawnLamp* lamp = nearLightTrigger.Get();
  // A burnt-out lamp no longer protects its area; only a working one refuses the point.
  if (lamp && lamp->Working() && InLampArea(hit.position)) return false;
  if (!FairAppearPoint(hit.position, range)) return false;
  const GenericManager* manager = GenericManager::Instance.Get();
  if (!manager) return false;
  // The strict attempt also passes the ring to the reachability query. Once AppearLoop loosens the
  // attempt the ring is dropped, but the player must still be reachable.
  if (!(useVerification ? manager->CanReachPlayerFrom(hit, range) : manager->CanReachPlayerFrom(hit))) return false;
  Appear(hit.position);
  return true;
}

void THHospitalManager::GoneEnemy() {
  THManagerBase::GoneEnemy();
  if (GameObject* creature = badass.Get()) creature->SetActive(false);
  // A broken fuse box keeps the lights off after the wave; otherwise they come back as the monster
  // leaves.
  if (FuseBoxBroken()) return;
  if (LightController* lights = lightController.Get()) lights->StartEnableAnimation();
}

Routine THHospitalManager::PlaceCreature() {
  GameObject* creature = badass.Get();
  if (!creature) co_return;
  // A new place is drawn each frame while the beam covers the current one, and StartTension waits
  // here meanwhile. If no fair place is left the routine ends and the wave goes on without the
  // creature.
  GameObject* place = GetRandomizedBadassPlace();
  // Never put where the player's beam would show it arriving.
  for (const FlashlightController* flashlight = flashlightController.Get();
       place && flashlight && flashlight->InFlashlightFrustum(place->transform());
       flashlight = flashlightController.Get()) {
    co_await NextFrame();
    place = GetRandomizedBadassPlace();
  }
  if (!place) co_return;
  // Moved before it is activated, so it is not shown at the place it stood in last time.
  creature->transform().SetPosition(place->transform().position());
  creature->transform().SetRotation(place->transform().rotation());
  creature->SetActive(true);
  if (Badass* behaviour = creature->GetComponent<Badass>()) behaviour->Spawned();
}

Routine THHospitalManager::StartTension(bool useFirstDelay) {
  running = true;
  _phase = Phase::Delay;
  co_await Seconds(useFirstDelay ? GetRandomFirstTenseDelay() : GetRandomNextTensionDelay());
  for (;;) {
    _phase = Phase::Delay;
    LightController* lights = lightController.Get();
    if (lights && !FuseBoxBroken()) lights->StartBlink();
    co_await PlaceCreature();
    co_await Seconds(PlayerHavesAProblem() ? GetRandomFastAppearDelay() : GetRandomAppearDelay());
    co_await AppearLoop();
    co_await Seconds(GetRandomDisappearDelay());
    // The first condition is the level's own requirement: a monster in a level with a flashlight
    // stays while that flashlight is off. The second must be false, so lighting the monster up
    // holds it too.
    co_await VanishWait([this] { return FlashlightOn(); },
                        [this] {
                          const GenericManager* manager = GenericManager::Instance.Get();
                          const GameObject* monster = manager ? manager->enemyObject.Get() : nullptr;
                          return monster && IsEnemySeemByCamera(monster->transform());
                        });
    GoneEnemy();
    _phase = Phase::Resting;
    const float rest = GetRandomNextTensionDelay();
    float rested = 0;
    // The rest is counted frame by frame rather than in one wait, so losing the last light ends it
    // on the next check and the following wave starts early.
    while (rested < rest && !PlayerHavesAProblem()) {
      co_await NextFrame();
      rested += Time::deltaTime();
    }
  }
}

}  // namespace lurk
