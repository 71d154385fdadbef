#pragma once
// The tunnels' tension cycle, and the tunnels' lights. The cycle starts after the player's
// first interaction: the tunnel lights blink out, the monster appears (closer while the
// lighter is out, on its own ring on the upper floor), hunts, and leaves only while the
// lighter is lit and the monster is off screen; the lights come back afterwards, except in
// the final phase (the train called and not arrived yet). The lights are the global emission
// value the lamps follow, the fog and the lamps' glow; in the dark a handheld's camera sees
// less far unless the player stands where the view opens up.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "game/monster/THManagerBase.h"

namespace lurk {

class AmbientSound;
class AudioSource;
class BoxCollider;
class Camera;
class Lighter;
class ParticleSystem;
class TunnelsPlayerHand;

class THTunnelsManager : public THManagerBase {
 public:
  // Above this height the player is on the upper floor.
  static constexpr float UPPER_FLOOR_HEIGHT = 8;
  static constexpr float LIGHTER_OFF_APPEAR_DELAY = 5;

  // Editor-set.
  Handle<lurk::AmbientSound> ambientSound;
  Handle<lurk::TunnelsPlayerHand> tunnelsPlayerHand;
  Handle<lurk::Camera> cam;
  Handle<lurk::Lighter> lighter;
  Handle<BoxCollider> viewFarTrigger;
  MinMaxRange firstAppearDelay{10, 20};
  MinMaxRange blinkDurationRange{1.5f, 3};
  MinMaxRange upAppearDistanceRange{8, 14};
  MinMaxRange appearShortDistanceRange{6, 10};
  std::vector<AudioClipRef> blinkSounds;
  Handle<AudioSource> blinkAudioSource;
  std::vector<Handle<ParticleSystem>> bulbsParticles;
  float lightsOffSeeFrustum = 12;
  float blinkSpeed = 9;
  float lightEnableSpeed = 0.8f;

  // Set by the train's sequence.
  bool IsHard = false;
  bool TrainArriving = false;
  bool TrainArrived = false;

  // The level hub's tension manager when it is the tunnels' (null otherwise).
  static THTunnelsManager* Current();
  bool IsLightEnabled() const { return _isLightEnabled; }
  static bool IsPlayerUp();
  void SetLightIntensity(float intensity);
  Routine SetLightsEnabledRoutine(bool active);
  void JustDisable();
  Routine Blink();
  float GetMaxDurationRange() const { return blinkDurationRange.rangeEnd; }
  Routine UpdatingFrustum();
  void ShowFarMessage();
  bool IsEnemySeemByCamera() const;

  Routine StartTension(bool useFirstDelay) override;
  void GoneEnemy() override;
  void Awake() override;
  void Start() override;

 protected:
  bool TryAppear(bool useVerification) override;

 private:
  bool LighterLit() const;
  Camera* ViewCamera() const;

  bool _isLightEnabled = true;
  float _lastIntensity = 1;
  float _defaultFrustum = 1000;
  bool _onTrigger = false;
};

}  // namespace lurk
