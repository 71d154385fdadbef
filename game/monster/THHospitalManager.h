#pragma once
// The hospital's tension cycle: a warning some time after the start (brought forward when the
// flashlight is picked up), then waves: the lights go out, the second creature is put at a
// place near the player, the monster appears closer in the dark, hunts, and leaves only while
// the player is not lighting it up; then a rest that a player left without light cuts short.
//
// The flashlight, the fuse box, the building's lights, the lamp and the second creature are
// optional: a missing fuse box never breaks, a missing lamp is never near, and without a
// flashlight the player's view (the level camera's frustum) decides whether the monster is
// seen. A second creature needs places to be put: a level that names one without them is
// refused when it loads.
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "game/monster/THManagerBase.h"

namespace lurk {

class FlashlightController;
class FuseBox;
class LightController;
class NoSpawnLamp;
class Transform;

class THHospitalManager : public THManagerBase {
 public:
  // Editor-set.
  Handle<FlashlightController> flashlightController;
  Handle<GameObject> badass;
  std::vector<Handle<GameObject>> badassPlaces;
  Handle<lurk::FuseBox> fuseBox;
  Handle<lurk::LightController> lightController;
  Handle<NoSpawnLamp> nearLightTrigger;
  MinMaxRange appearShortDistanceRange{6, 10};
  MinMaxRange fastAppearDelayRange{3, 6};
  MinMaxRange firstTenseDelayRange{5, 10};
  MinMaxRange tenseDelayRange{40, 80};
  MinMaxRange warningDelayRange{30, 60};
  float cardMethodTenseDelayWaveDecrementMult = 0.5f;
  float safeboxMethodTenseDelayWaveDecrementMult = 0.5f;

  bool PlayerHavesAProblem() const;
  bool PlayerHavesALight() const;
  float GetRandomNextTensionDelay() const;
  float GetRandomFirstTenseDelay() const { return firstTenseDelayRange.GetRandomValue(); }
  float GetRandomFastAppearDelay() const { return fastAppearDelayRange.GetRandomValue(); }
  GameObject* GetRandomizedBadassPlace() const;
  bool IsEnemySeemByCamera(const Transform& target) const;
  // Inside the lamp's area (whether or not it still works).
  bool InLampArea(const glm::vec3& point) const;
  // Brings the warning forward to `newRemainingSec` from now if that is sooner.
  void SkipWarningDelay(float newRemainingSec);
  void ShowWarning();
  float warningScheduledTime() const { return _warningScheduledTime; }

  Routine StartTension(bool useFirstDelay) override;
  void GoneEnemy() override;
  void Start() override;

 protected:
  bool TryAppear(bool useVerification) override;

 private:
  bool FlashlightOn() const;
  bool FuseBoxBroken() const;
  Routine PlaceCreature();

  float _warningScheduledTime = 0;
};

}  // namespace lurk
