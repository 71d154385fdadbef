#pragma once
// The tunnels' gas lighter. While lit (this component enabled) it lights the surfaces near it
// through the global shader values the level's materials read: its position and a flickering
// colour that ramps up after the flick and shakes more while the player runs. The gas is kept
// by its battery indicator, which puts the flame out when it runs dry.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class Image;
class LighterBatteryIndicator;

class Lighter : public Behaviour {
 public:
  static constexpr const char* LIGHTER_POSITION = "_LighterPosition";
  static constexpr const char* LIGHTER_COLOR = "_LighterColor";
  static constexpr const char* LIGHTER_KEYWORD = "LIGHTER_ON";
  // Below this emission of the tunnel lights, putting the lighter out warns the player once.
  static constexpr float DARK_EMISSION = 0.5f;

  // Editor-set.
  Handle<LighterBatteryIndicator> lighterBatteryIndicator;
  Handle<Image> lighterImage;  // the on-screen button
  Handle<AudioSource> audioSource;
  float onIntensity = 1;
  float animSpeed = 4;
  float perlinNoiseAdder = 0.2f;
  float runningPerlinNoiseAdder = 0.35f;
  float perlinNoiseMult = 6;
  Color onLighterColor{1, 0.62f, 0.3f, 1};
  Color defaultLighterColor{1, 1, 1, 0.6f};

  bool IsLit() const { return enabled(); }
  void ToggleLighter();

  void Update() override;

 private:
  float PlayerSpeedShare() const;

  float _targetIntensity = 0;
  bool _riskWarningDisplayed = false;
};

}  // namespace lurk
