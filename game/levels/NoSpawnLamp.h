#pragma once
// A single lamp with a light of its own: near it the player has light, and while it works the
// monster never appears in its area. It burns out when the player lingers by it in the dark
// (and is out from the start in a two-player game), fading away.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class BoxCollider;
class GameObject;
class Light;
class LightController;
class ParticleSystem;

class NoSpawnLamp : public Behaviour {
 public:
  // Editor-set.
  Handle<BoxCollider> coll;  // the area kept free of the monster
  float reduceSpeed = 1;     // light intensity lost per second while dying
  Handle<GameObject> simpleTriggerObj;
  Handle<lurk::Light> lightObj;
  Handle<lurk::LightController> lightController;  // the building's when empty
  MinMaxRange timeToDisable{20, 40};
  Handle<ParticleSystem> lampPs;

  bool PlayerNearFromLight() const { return _playerNearFromLight; }
  bool Working() const { return _working; }
  // The enter and exit events of the lamp's trigger volume.
  void SetPlayerNear(bool near);
  AxisBox GetTriggerBounds() const;

  void Start() override;
  void Update() override;

 private:
  void Die();
  Routine DyingRoutine();

  float _currentTime = 0;
  float _timer = 0;
  bool _playerNearFromLight = false;
  bool _working = true;
};

}  // namespace lurk
