/*
 * Counts the seconds the player spends beside the lamp while the building's light level is LOW,
 * and puts the lamp out once a limit drawn in Start is passed. Die switches the trigger off and
 * clears both flags at once, while DyingRoutine takes the light itself down over the following
 * frames.
 */
#include "game/levels/NoSpawnLamp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/CommonUtils.h"
#include "game/levels/LightController.h"
#include "game/net/GameNetworking.h"

namespace lurk {

void NoSpawnLamp::Start() {
  if (!lightController) lightController = LightController::Instance;
  _currentTime = timeToDisable.GetRandomValue();
  // Two players share no lamp: the area is open to the monster from the start.
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF) Die();
}

void NoSpawnLamp::SetPlayerNear(bool near) { _playerNearFromLight = near; }

AxisBox NoSpawnLamp::GetTriggerBounds() const {
  const BoxCollider* box = coll.Get();
  return box ? box->bounds() : AxisBox{transform().position(), transform().position()};
}

void NoSpawnLamp::Update() {
  const LightController* lights = lightController.Get();
  // The timer is not reset when the player walks away, so visits add up: with a limit of 30, a
  // stay of 20 seconds leaves 10 for the next one.
  if (!_working || !_playerNearFromLight || !lights || lights->LightIntensity() != LightLevel::LOW) return;
  _timer += Time::deltaTime();
  if (_timer > _currentTime) Die();
}

void NoSpawnLamp::Die() {
  if (GameObject* trigger = simpleTriggerObj.Get()) trigger->SetActive(false);
  _playerNearFromLight = false;
  if (ParticleSystem* particles = lampPs.Get()) particles->Stop();
  _working = false;
  // Update has no more work once _working is false, so the fade needs a routine of its own.
  StartRoutine(DyingRoutine());
}

Routine NoSpawnLamp::DyingRoutine() {
  for (;;) {
    Light* light = lightObj.Get();
    if (!light) co_return;
    light->intensity = CommonUtils::LinearApproximationDown(light->intensity, 0, reduceSpeed);
    if (light->intensity <= 0) {
      // The light goes out with its glow; the lamp's fitting stays where it hangs.
      light->gameObject().SetActive(false);
      co_return;
    }
    co_await NextFrame();
  }
}

}  // namespace lurk
