#pragma once
// The farm's cold: standing in the rain outside any shelter counts cold seconds up, one a
// second; the breathing grows loud and the picture takes a death tint past a share of the
// limit, a warning hint comes at a further share, and at the limit the player collapses.
// Under a roof the count falls again, faster standing by a heat source (whose trigger volume
// calls SetPlayerInFastWarming); the heat icon shows while warming up.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class Crouch;
class DeathAnimation;
class Image;
class Rain;

class Hypothermia : public Behaviour {
 public:
  static constexpr const char* WARNING_HINT = "must_heat";

  // Editor-set.
  Handle<lurk::DeathAnimation> deathAnimation;
  Handle<AudioSource> audioSource;  // the breathing loop
  Color dieColor{0.55f, 0.7f, 1.0f, 0.6f};
  Color heatDefaultColor{1, 1, 1, 0.8f};
  Color heatWarmColor{1, 0.55f, 0.2f, 1};
  Handle<lurk::Crouch> crouch;
  Handle<Image> heatImg;
  Handle<lurk::Rain> rain;
  float breathFadeSpeed = 0.5f;
  float deadSeconds = 60;
  float fastWarmSpeedMultiply = 4;
  float warmSpeedMultiply = 1.5f;
  float warningPercentage = 0.6f;
  float heatColorFadeSpeed = 0.1f;
  float breathDefaultVolume = 0.8f;
  float breathPercentage = 0.35f;
  float colorizeFadeSpeed = 0.05f;

  float Counter() const { return _counter; }
  bool DisplayedWarning() const { return _displayedWarning; }
  // The player stands in a heat source's zone and actually stands (crouching warms slowly).
  bool PlayerFastWarming() const;
  // It rains and the player is not under shelter.
  bool InColdPlace() const;
  void SetPlayerInFastWarming(bool warming) { _playerFastWarming = warming; }
  // The farm's death resets the cold.
  void PlayerDead();

  void Update() override;

 private:
  void UpdateEffects();
  void UpdateHeatIcon();

  bool _displayedWarning = false;
  bool _playerFastWarming = false;
  float _counter = 0;
};

}  // namespace lurk
