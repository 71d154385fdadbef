/*
 * Eases the speed toward rotationSpeed or zero, then derives hum and blade turn from it.
 */
#include "game/world/Fan.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace lurk {

void Fan::Update() {
  const float dt = Time::deltaTime();
  _currentRotationSpeed = Mathf::SmoothDamp(_currentRotationSpeed, isRotating ? rotationSpeed : 0, _currentVelocity, smoothTime, dt);
  if (AudioSource* hum = audioSource.Get()) {
    // Squaring keeps the hum low at slow speeds: 450 of 900 gives 0.5, so volume 0.25.
    const float share = rotationSpeed != 0 ? _currentRotationSpeed / rotationSpeed : 0;
    hum->volume = share * share;
  }
  transform().Rotate({_currentRotationSpeed * dt, 0, 0});
}

}  // namespace lurk
