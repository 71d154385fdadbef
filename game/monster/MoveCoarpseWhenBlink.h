#pragma once
// A corpse that moves while the lights fail: once the player is near it during a flicker, it
// counts the flicker's dim phases and, after enough of them, shakes with candles lit for the
// rest of each dim phase, until the flicker ends. It happens once, in one-player games.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Animator;
class BoxCollider;
class GameObject;
class LightController;

class MoveCoarpseWhenBlink : public Behaviour {
 public:
  // Editor-set.
  Handle<Animator> manAnimator;  // bool "Shaking"
  Handle<BoxCollider> trigger;
  std::vector<Handle<GameObject>> candles;
  int appearBlinkCounter = 2;
  Handle<lurk::LightController> lightController;  // the building's when empty

  bool Animating() const { return _animating; }

  void Start() override;
  void OnTriggerStay(Collider* other) override;

 private:
  Routine ShakeRoutine();
  void SetCandles(bool on);
  void SetShaking(bool on);

  bool _animating = false;
};

}  // namespace lurk
