#pragma once
// Head bob: moves a camera pivot up and down on a sine wave while the body moves and rolls it
// slightly; one turn of the phase is two steps. Its wave also times the footsteps.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;

class SimpleMoveBob : public Behaviour {
 public:
  static constexpr float TWO_PI = 6.2831855f;

  // Editor-set.
  float amount = 0.05f;
  float amountRunning = 0.08f;
  float angleCameraMult = 10;
  float animationFadeTransitionSpeed = 0.1f;
  float animationSpeed = 3;
  float animationSpeedRunning = 2.2f;
  float fadeTransitionSpeed = 0.1f;
  float minimumPlayerSpeed = 0.5f;
  Handle<GameObject> pivot;

  glm::vec3 CurrentPos{0};
  float PosWaveslice = 0;  // sin(2 phase): -1 at the bottom of each step
  float RotWaveslice = 0;  // sin(phase)

  GameObject* Pivot() const;
  bool IsMovingConsiderabily() const;
  bool IsMovingConsiderabily(float speed) const;
  float phase() const { return _timer; }

  void Awake() override;
  void Update() override;

 protected:
  // The wanted phase speed and bob height this frame.
  virtual void Targets(float& speed, float& height) const;

  float _currentAmount = 0;
  float _currentAnimSpeed = 0;
  float _timer = 0;
};

}  // namespace lurk
