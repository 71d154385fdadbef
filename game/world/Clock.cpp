/*
 * Adds up frame time and derives the angles of all three hands from that one total, so they cannot
 * drift apart; a change of the whole-second count sounds the tick.
 */
#include "game/world/Clock.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace lurk {

namespace {
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }
}  // namespace

void Clock::Update() {
  _timer += Time::deltaTime();
  const int seconds = static_cast<int>(_timer);
  // A frame that skips several seconds still gives one tick, because only the change is tested.
  if (seconds != _seconds) {
    _seconds = seconds;
    ++_ticks;
    if (AudioSource* tick = audioSource.Get()) tick->Play();
  }
  _hours = _timer / 3600;
  _minutes = _timer / 60;
  if (GameObject* hand = hoursPointer.Get()) hand->transform().localRotation = AboutZ(_hours * HOURS_TO_DEGREES);
  if (GameObject* hand = minutesPointer.Get()) hand->transform().localRotation = AboutZ(_minutes * MIN_OR_SEC_TO_DEGREES);
  if (GameObject* hand = secondsPointer.Get()) {
    Transform& t = hand->transform();
    // The slerp goes the short way, so 354 degrees to 360 carries on forward.
    t.localRotation = glm::slerp(t.localRotation, AboutZ(static_cast<float>(_seconds) * MIN_OR_SEC_TO_DEGREES), secondsMoveSpeed);
  }
}

}  // namespace lurk
