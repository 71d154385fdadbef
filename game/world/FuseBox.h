#pragma once
// The hospital's fuse box: the building's power. The player restarts it after each failure a
// limited number of times (each restart sends the monster away and brings the light back);
// once the restarts are used up, or the papers or the card validation break it, it only
// sparks and the building stays dark.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class AudioSource;
class GlowObject;
class LightController;
class MeshRenderer;
class ParticleSystem;
class THManagerBase;

class FuseBox : public NetworkBehaviour {
 public:
  // The break hints come this long after the alarm, on top of the usual hint delay.
  static constexpr float FUSE_BOX_OFF_HINT_DELAY = 3;
  static constexpr float PERMANENT_OFF_HINT_DELAY = 6.5f;
  static constexpr int INDICATOR_LIGHTS = 4;

  // Editor-set.
  Handle<lurk::AudioSource> audioSource;     // the hum while powered
  Handle<lurk::AudioSource> audioSourceZap;  // a failed start or a break
  Handle<lurk::GlowObject> glowObject;
  int maximumAttempts = 3;
  Handle<lurk::LightController> lightController;  // the building's when empty
  // The indicator lights' glow, unpowered and powered.
  Color lightOffColor = Color::Black();
  Color lightOnColor{0.1f, 1.2f, 0.2f, 1};
  MinMaxRange brokeDelayRange{0.5f, 1.5f};
  Handle<ParticleSystem> particles;
  std::vector<Handle<MeshRenderer>> lights;
  Handle<THManagerBase> enemyManager;  // the level hub's when empty

  FuseBox();

  bool Active() const { return _active; }
  // Powered: the indicator lights and the hum follow.
  void SetActive(bool value);
  int Attempts() const { return _attempts; }
  bool IsBroken() const { return _attempts >= maximumAttempts; }

  // The hand on the box.
  void TryTurnOn();
  // Broken for good; the lights fail a moment later if they are still on.
  void Broke();
  void BreakNow();
  void PlayAlamEffectsRPC();

  void Start() override;

 private:
  void AlarmEffects();
  void PlayAlarm();

  bool _active = true;
  bool _hintDisplayed = false;
  int _attempts = 0;
};

}  // namespace lurk
