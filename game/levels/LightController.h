#pragma once
// The hospital's electric light: the building's light level and its animations. A warning
// flicker at the start, flickers that end in darkness before each appearance of the monster, a
// fade to darkness when the fuse box burns out and a fade back when the power returns. Every
// emissive material reads the one global value "_EmissionMult" this controller sets; the
// building's lamps follow it through EmissionLight.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/GameEnums.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AmbientSound;
class AudioSource;
class Computer;
class FlashlightController;
class FuseBox;
class THManagerBase;

class LightController : public Behaviour {
 public:
  static constexpr const char* EMISSION_MULT = "_EmissionMult";
  // After the warning flicker: "lights_wrong", then "need_flashlight" this much later.
  static constexpr float LIGHTS_WRONG_HINT_DELAY = 1;
  static constexpr float NEED_FLASHLIGHT_HINT_DELAY = 3.25f;
  static constexpr float MUST_TURN_ON_HINT_DELAY = 0.5f;

  // The building's light: one per level. Pieces placed from a level plan, whose prefabs
  // cannot name scene objects, take it from here.
  static inline Handle<LightController> Instance;

  // Editor-set.
  Handle<lurk::AmbientSound> ambientSound;
  std::vector<AudioClipRef> blinkSounds;
  Handle<AudioSource> blinkAudioSource;
  Handle<lurk::Computer> computer;
  Handle<lurk::FlashlightController> flashlightController;
  float animationSpeed = 0.5f;  // emission and hum volume per second while fading
  float blinkSpeed = 8;         // noise advance per second while flickering
  float delayToCheckFlashlight = 2;
  float midIntensity = 0.35f;
  Handle<lurk::FuseBox> fuseBox;
  MinMaxRange blinkDurationRange{2, 4};
  MinMaxRange jBlinkDurationRange{1.5f, 2.5f};
  Handle<THManagerBase> enemyManager;

  LightLevel LightIntensity() const { return _lightIntensity; }
  // HIGH gives emission 1, MID the dim value, LOW none; MID and LOW shut the computer down.
  void SetLightIntensity(LightLevel level);
  // Sets and applies an emission value without changing the level.
  void UpdateLightMult(float value);
  float CurrentLightMult() const { return _currentLightIntensity; }
  bool Animating() const { return _animating; }
  bool Blinking() const { return _blinking; }

  // The warning flicker: the light comes back afterwards.
  void StartJBlink();
  // A flicker that ends in darkness.
  void StartBlink();
  // The power fails: the monster leaves, the light fades out.
  void StartDisableAnimation();
  // The power returns: the light fades in.
  void StartEnableAnimation();
  float GetMaxDurationRange() const { return blinkDurationRange.rangeEnd; }
  void ShowMustTurnOnHint();
  void ShowLightsWrongHint();
  void ShowNeedFlashlightHint();

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 private:
  void StopAnyAnimations();
  void ShutDownComputer();
  // One frame of a flicker: the level follows noise at `position`, with a flicker sound.
  void FlickerStep(float position);
  // A flicker lasting a time drawn from `durationRange`; with `endWhenPowerFails` it also ends
  // as soon as the fuse box is off.
  Routine Flicker(const MinMaxRange& durationRange, bool endWhenPowerFails);
  Routine BlinkRoutine();
  Routine JBlinkRoutine();
  Routine FadeOutRoutine();
  Routine FadeInRoutine();
  AudioSource* FuseBoxHum() const;
  bool FuseBoxActive() const;
  void SetFuseBoxActive(bool active);
  // Whether the player holds the flashlight, and whether it is on.
  bool HoldsFlashlight() const;
  bool FlashlightOn() const;

  LightLevel _lightIntensity = LightLevel::HIGH;
  float _currentLightIntensity = 1;
  bool _firstTime = true;
  bool _animating = false;
  bool _blinking = false;
  RoutineHandle _blinkRoutine;
  RoutineHandle _fadeRoutine;
};

}  // namespace lurk
