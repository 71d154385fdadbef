#pragma once
// The hospital's battery flashlight, held in front of the camera: switched with "Use" or its
// on-screen button (the beam changes once the click has sounded), drains while lit, flickers
// when the charge runs low and dies when it is empty; batteries picked up by the hand refill
// it. The model follows the look and the walking bob, lower when looking down or crouched.
// The tension manager asks whether it is on and whether the monster stands in its beam.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class Crouch;
class GameObject;
class HospitalPlayerHand;
class Image;
class Light;
class SimpleMoveBob;
class SimplePerlinShake;
class Transform;

class FlashlightController : public Behaviour {
 public:
  static constexpr float FLASHLIGHT_FRUSTUM_PADDING = 1;  // metres added to the range in the beam test
  static constexpr float FLASHLIGHT_ANGLE_PADDING = 10;   // degrees added to the spot angle in the beam test
  static constexpr int NOISE_SEED_RANGE = 1000;
  static constexpr float DEFAULT_MAXIMUM_PITCH = 80;

  // Editor-set.
  AudioClipRef turnFailAudio, turnOffAudio, turnOnAudio;
  Handle<AudioSource> audioSource;
  Handle<Crouch> crouch;
  float batteryDecrement = 0.004f;
  float blinkLevelTrigger = 0.15f;
  float blinkSpeed = 6;
  float flashlightAmountMult = 1;
  float flashlightCrouchAmountMult = 0.5f;
  float minimumPosFlashlightMult = 0.3f;
  float offsetTransitionFadeSpeed = 0.1f;
  float rotationSpeed = 0.25f;
  float rotSideAmount = 4;
  float rotSideCrouchAmount = 2;
  float valleyTrigger = 0.45f;
  Handle<Image> batteryIcon;
  Handle<Light> lightObj;
  Handle<SimpleMoveBob> moveBob;
  Handle<SimplePerlinShake> perlinShake;
  std::string blinkLevel, zeroLevel;
  std::vector<std::string> levels;
  Handle<GameObject> camTransform;
  Handle<GameObject> flashlightPivot;
  glm::vec3 lookAtCamera{0, 0, 4};
  glm::vec3 offset{0.25f, -0.25f, 0.45f};
  glm::vec3 offsetInVision{0.15f, -0.1f, 0.4f};

  float BatteryLevel() const { return _batteryLevel; }
  // Runs the charge logic: the icon, the flicker, the death of an empty light.
  void SetBatteryLevel(float value);

  void Toggle();
  void AddBattery();
  void SetBattery(float percent) { SetBatteryLevel(percent); }
  // Respawn: forced on or off at once, without a click.
  void ResetTo(bool val);
  bool IsFull() const;
  bool IsLightOn() const;
  bool LightMarkedOn() const { return _lightOn; }
  bool Blinking() const { return _blinking; }
  bool ToggleScheduled() const { return _toggleScheduled; }
  bool PlayerInRisk() const;
  Transform* GetLightTransform() const;
  float GetLightRange() const;
  float GetLightAngle() const;
  bool InFlashlightFrustum(const glm::vec3& target) const;
  bool InFlashlightFrustum(const Transform& target) const;
  void UpdateSpriteByIndex();
  const std::string& ShownSprite() const;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void ApplyLightState();
  void SetBeam(bool on);
  void ShowSprite(const std::string& sprite);
  void PlayClip(const AudioClipRef& clip);
  void NewNoisePosition();
  void PlaceAtRest();

  float _batteryLevel = 1;
  bool _blinking = false;
  bool _lightOn = false;
  bool _toggleScheduled = false;
  bool _riskWarningDisplayed = false;
  float _blinkNoise = 0;
  float _currentAmount = 1;
  float _currentRotAmount = 4;
  float _posFlashlightAmountMult = 1;
};

}  // namespace lurk
