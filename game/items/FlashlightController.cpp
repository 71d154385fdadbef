/*
 * Keeps a battery light's switch, charge and pose. The switch state, _lightOn, is separate from
 * the Light component's enabled flag: Toggle flips the first at once, and Update carries it over
 * to the beam once the click has ended. Charge changes go through SetBatteryLevel, which picks the
 * icon, blinks the beam without touching _lightOn, and clears _lightOn at zero. LateUpdate then
 * places the model from the camera's pose and copies the walking bob onto the pivot.
 */
#include "game/items/FlashlightController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/net/GameNetworking.h"
#include "game/net/HospitalMultiplayerEnemyManager.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimpleMoveBob.h"
#include "game/player/SimplePerlinShake.h"

namespace lurk {

namespace {
// Spherical interpolation of two points about the origin, unclamped: the direction turns,
// the length blends.
glm::vec3 SlerpPoint(const glm::vec3& a, const glm::vec3& b, float t) {
  const float la = glm::length(a), lb = glm::length(b);
  // A point at the origin has no direction to turn from, and dividing by its length would fail, so
  // the points are blended linearly.
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const glm::vec3 da = a / la, db = b / lb;
  // Rounding can push the dot product just past 1, where acos gives NaN.
  const float angle = std::acos(std::clamp(glm::dot(da, db), -1.0f, 1.0f));
  glm::vec3 dir;
  // For nearly parallel directions sin(angle) approaches zero and the weights below would blow up;
  // a normalized linear blend is as good there.
  if (angle < 1e-4f) {
    dir = glm::normalize(da + (db - da) * t);
  } else {
    const float s = std::sin(angle);
    dir = da * (std::sin((1 - t) * angle) / s) + db * (std::sin(t * angle) / s);
  }
  return dir * (la + (lb - la) * t);
}
}  // namespace

void FlashlightController::Start() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2) {
    gameObject().SetActive(false);
    return;
  }
  // Starts the eased amounts at their standing targets, so LateUpdate has nothing to catch up on
  // from the field defaults.
  _currentAmount = flashlightAmountMult;
  _currentRotAmount = rotSideAmount;
  NewNoisePosition();
  UpdateSpriteByIndex();
  ApplyLightState();
}

// LateUpdate turns the model gradually from its current rotation; starting at the rest pose avoids
// a visible swing from a stale one.
void FlashlightController::OnEnable() { PlaceAtRest(); }
void FlashlightController::OnDisable() { UpdateSpriteByIndex(); }

void FlashlightController::PlaceAtRest() {
  const GameObject* cam = camTransform.Get();
  if (!cam) return;
  const Transform& c = cam->transform();
  const glm::vec3 position = c.TransformPoint(offset);
  transform().SetPosition(position);
  transform().SetRotation(Rotation::LookRotation(c.TransformPoint(lookAtCamera) - position, c.up()));
}

void FlashlightController::NewNoisePosition() {
  _blinkNoise = static_cast<float>(Random::Range(-NOISE_SEED_RANGE, NOISE_SEED_RANGE));
}

void FlashlightController::ShowSprite(const std::string& sprite) {
  Image* icon = batteryIcon.Get();
  if (icon && icon->sprite != sprite) icon->sprite = sprite;
}

void FlashlightController::UpdateSpriteByIndex() {
  if (!CommonUtils::IsMeasurablePreciseFlat(_batteryLevel) && _batteryLevel <= 0) {
    ShowSprite(zeroLevel);
    return;
  }
  if (levels.empty()) return;
  const int n = static_cast<int>(levels.size());
  // With 5 icons a level of 0.5 gives floor(2.5) = 2; a full 1.0 would give 5, so it is capped at
  // 4.
  const int index = std::min(static_cast<int>(std::floor(_batteryLevel * static_cast<float>(n))), n - 1);
  ShowSprite(levels[static_cast<size_t>(std::max(index, 0))]);
}

// Leaves _lightOn alone, which lets the flicker darken the beam while the switch stays on.
void FlashlightController::SetBeam(bool on) {
  if (Light* beam = lightObj.Get()) beam->SetEnabled(on);
  // The monster player's screen shows the survivor's beam and knows when the survivor is dark.
  if (HospitalMultiplayerEnemyManager* twoPlayer = TwoPlayerHospital()) twoPlayer->IsLightEnabled.Set(on);
}

// The shake follows the switch, not the beam, so it keeps running through the dark moments of a
// flicker.
void FlashlightController::ApplyLightState() {
  SetBeam(_lightOn);
  if (SimplePerlinShake* shake = perlinShake.Get()) shake->Active = _lightOn;
}

void FlashlightController::SetBatteryLevel(float value) {
  _batteryLevel = Mathf::Clamp01(value);
  if (_batteryLevel > blinkLevelTrigger) {
    UpdateSpriteByIndex();
    if (_blinking) {
      NewNoisePosition();
      _blinking = false;
      SetBeam(true);
    }
  } else if (_batteryLevel > 0) {
    _blinking = true;
    // Advances by frame time, so the flicker moves on with Update's drain calls while the light is
    // switched on.
    _blinkNoise += Time::deltaTime() * blinkSpeed;
    const bool wanted = Mathf::PerlinNoise(_blinkNoise, 0) > valleyTrigger;
    // Compares with the real beam, so icon, light and network value change just when the flicker
    // crosses valleyTrigger.
    if (wanted != IsLightOn()) {
      if (wanted)
        UpdateSpriteByIndex();
      else
        ShowSprite(blinkLevel);
      SetBeam(wanted);
    }
  } else {
    ShowSprite(zeroLevel);
    NewNoisePosition();
    _blinking = false;
    // Clearing the switch also ends the drain in Update.
    _lightOn = false;
    ApplyLightState();
  }
}

void FlashlightController::PlayClip(const AudioClipRef& clip) {
  AudioSource* source = audioSource.Get();
  if (!source) return;
  // An empty clip leaves the source's present one in place, and that one plays.
  if (clip) source->clip = clip;
  source->Play();
}

void FlashlightController::Toggle() {
  if (_batteryLevel <= 0) {
    PlayClip(turnFailAudio);
    return;
  }
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  // Presses are ignored while an earlier click is still pending; without a hand object the holding
  // check is skipped.
  if ((hand && !hand->HoldingFlashlight()) || _toggleScheduled) return;
  _lightOn = !_lightOn;
  PlayClip(_lightOn ? turnOnAudio : turnOffAudio);
  UpdateSpriteByIndex();
  _toggleScheduled = true;
  // The warning is given once in this object's life, when the light is switched off under low
  // building light.
  if (!_lightOn && hand && hand->BuildingLightLevel() == LightLevel::LOW && !_riskWarningDisplayed) {
    if (GenericManager* hub = GenericManager::Instance.Get()) hub->ShouldLightNotification();
    _riskWarningDisplayed = true;
  }
}

void FlashlightController::ResetTo(bool val) {
  // An empty battery stays off even when val is true.
  _lightOn = val && _batteryLevel > 0;
  _toggleScheduled = false;
  ApplyLightState();
  UpdateSpriteByIndex();
}

void FlashlightController::AddBattery() {
  // One icon (or none) gives no steps to count batteries by: a battery fills the light.
  const int n = static_cast<int>(levels.size());
  // With 5 icons a battery adds 1/4, so 0.5 becomes 0.75; SetBatteryLevel clamps any excess to 1.
  SetBatteryLevel(n < 2 ? 1.0f : _batteryLevel + 1.0f / static_cast<float>(n - 1));
}

bool FlashlightController::IsFull() const {
  // Full when the charge icon would be the last one (the image itself may be missing).
  const int n = static_cast<int>(levels.size());
  if (n == 0) return _batteryLevel >= 1;
  // With 5 icons this is true from 0.8 up, since floor(0.8 * 5) = 4, so a light can count as full
  // below 1.0.
  return static_cast<int>(std::floor(_batteryLevel * static_cast<float>(n))) >= n - 1;
}

// Reports the beam itself, so it is false in the dark moments of a flicker; LightMarkedOn gives
// the switch.
bool FlashlightController::IsLightOn() const {
  const Light* beam = lightObj.Get();
  return beam && beam->enabled();
}

bool FlashlightController::PlayerInRisk() const {
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  return !IsLightOn() && hand && hand->BuildingLightLevel() == LightLevel::LOW;
}

Transform* FlashlightController::GetLightTransform() const {
  Light* beam = lightObj.Get();
  return beam ? &beam->transform() : nullptr;
}

float FlashlightController::GetLightRange() const {
  const Light* beam = lightObj.Get();
  return beam ? beam->range : 0;
}

float FlashlightController::GetLightAngle() const {
  const Light* beam = lightObj.Get();
  return beam ? beam->spotAngle : 0;
}

bool FlashlightController::InFlashlightFrustum(const Transform& target) const {
  return InFlashlightFrustum(target.position());
}

// Tests on the ground plane, ignoring height differences; an unlit beam contains nothing.
bool FlashlightController::InFlashlightFrustum(const glm::vec3& target) const {
  const Transform* beam = GetLightTransform();
  if (!beam || !IsLightOn()) return false;
  const float reach = GetLightRange() + FLASHLIGHT_FRUSTUM_PADDING;
  if (CommonUtils::Get2DSqrDistance(beam->position(), target) > reach * reach) return false;
  const glm::vec3 forward = beam->forward();
  const glm::vec3 flatForward(forward.x, 0, forward.z);
  const glm::vec3 toTarget(target.x - beam->position().x, 0, target.z - beam->position().z);
  // The spot angle spans the whole cone, so half is allowed to either side: 50 degrees plus 10 of
  // padding gives 30.
  return Mathf::Angle(flatForward, toTarget) < (GetLightAngle() + FLASHLIGHT_ANGLE_PADDING) / 2;
}

void FlashlightController::Update() {
  if (_toggleScheduled) {
    const AudioSource* source = audioSource.Get();
    // Without an audio source the switch takes effect at the next Update.
    if (!source || !source->isPlaying()) {
      ApplyLightState();
      _toggleScheduled = false;
    }
  }
  // At the default 0.004 per second a full charge lasts 250 seconds, the last 37.5 of them at or
  // below the 0.15 blink level.
  if (_lightOn) SetBatteryLevel(_batteryLevel - batteryDecrement * Time::deltaTime());
}

void FlashlightController::LateUpdate() {
  const GameObject* cam = camTransform.Get();
  if (!cam) return;
  const Transform& c = cam->transform();
  const CameraLook* look = PlayerRig::Look();
  const float maxPitch = look ? look->MaximumY() : DEFAULT_MAXIMUM_PITCH;
  const float pitch = Rotation::ToEuler(c.localRotation).x;
  // Works out to |pitch| / maxPitch: with a limit of 80, level gives 0, 40 gives 0.5, and 80 up or
  // down gives 1. DeltaAngle copes with angles that wrap past 360.
  float a = maxPitch > 0 ? std::fabs(std::fabs(Mathf::DeltaAngle(pitch, maxPitch) / maxPitch) - 1) : 0;
  const Crouch* crouching = crouch.Get();
  // The stronger of look and crouch wins, so crouching shifts the light even with a level view.
  if (crouching) a = std::max(a, 1 - crouching->GetCurrentPercentage());
  _posFlashlightAmountMult = 1 - a;
  const glm::vec3 position = c.TransformPoint(SlerpPoint(offset, offsetInVision, a));
  transform().SetPosition(position);
  const glm::quat aim = Rotation::LookRotation(c.TransformPoint(lookAtCamera) - position, c.up());
  // Position follows at once but rotation lags: at 0.25 a call, a 40 degree gap shrinks to 30,
  // then 22.5.
  transform().SetRotation(Rotation::Slerp(transform().rotation(), aim, rotationSpeed));
  const bool down = crouching && crouching->CrouchStatus == Crouch::Status::DOWN;
  // Moves a fixed step per call: from 1 to 0.5 at 0.1 takes five calls.
  _currentAmount = Mathf::MoveTowards(_currentAmount, down ? flashlightCrouchAmountMult : flashlightAmountMult,
                                      offsetTransitionFadeSpeed);
  _currentRotAmount = Mathf::MoveTowards(_currentRotAmount, down ? rotSideCrouchAmount : rotSideAmount,
                                         offsetTransitionFadeSpeed);
  GameObject* pivot = flashlightPivot.Get();
  const SimpleMoveBob* bob = moveBob.Get();
  if (!pivot || !bob) return;
  // The bob weakens as the light nears offsetInVision, but minimumPosFlashlightMult keeps some of
  // it.
  pivot->transform().localPosition =
      bob->CurrentPos * std::max(minimumPosFlashlightMult, _posFlashlightAmountMult) * _currentAmount;
  const GameObject* bobPivot = bob->Pivot();
  const glm::vec3 bobEuler = bobPivot ? Rotation::ToEuler(bobPivot->transform().localRotation) : glm::vec3(0);
  // Pitch and roll copy the bob's pivot, while yaw is the light's own sway, scaled down when
  // crouched.
  pivot->transform().localRotation = Rotation::Euler(bobEuler.x, _currentRotAmount * bob->RotWaveslice, bobEuler.z);
}

}  // namespace lurk
