#pragma once
// An electric fan the player switches on and off: its blades spin up and run down smoothly
// about their own x axis, and its hum grows with the speed.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;

class Fan : public Behaviour {
 public:
  // Editor-set.
  bool isRotating = false;  // flipped by the hand
  Handle<lurk::AudioSource> audioSource;
  float rotationSpeed = 900;  // degrees per second at full speed
  float smoothTime = 1.5f;

  float CurrentRotationSpeed() const { return _currentRotationSpeed; }

  void Update() override;

 private:
  float _currentRotationSpeed = 0;
  float _currentVelocity = 0;
};

}  // namespace lurk
