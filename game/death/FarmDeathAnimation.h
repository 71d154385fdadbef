#pragma once
// Dying on the farm, by the monster or by the cold (the cold's collapse throws no one): the
// cold starts again from nothing, a ladder climb is let go, and a carried jerrycan is dropped
// where the player falls, faster than a put-down.
#include "game/death/DeathAnimation.h"

namespace lurk {

class Hypothermia;
class JerrycanBob;

class FarmDeathAnimation : public DeathAnimation {
 public:
  static constexpr float DEATH_DROP_SEARCH = 10;

  // Editor-set.
  Handle<lurk::Hypothermia> hypothermia;
  Handle<lurk::JerrycanBob> jerrycanBob;

  void OnCollisionEnter(const Collision& collision) override;

 protected:
  void Killed() override;
  void ResetCameraFXOnSpawn() override;

 private:
  bool CarryingCan() const;
};

}  // namespace lurk
