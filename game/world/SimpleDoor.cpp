/*
 * Swings the lid with a coroutine that moves _currentY a step each frame and copies it to the
 * hinge. OpenOrClose acts only from the two resting states, which Swing leaves at its start and
 * restores at its end. The angle is kept without its sign, and each swing starts from the value
 * the last one left.
 */
#include "game/world/SimpleDoor.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "game/world/DoorMotion.h"

namespace lurk {

void SimpleDoor::Start() {
  // A lid placed part-open still counts as shut: its first use opens it further.
  _currentY = std::fabs(DoorMotion::HingeAngle(pivot.Get(), static_cast<int>(axis)));
}

void SimpleDoor::OpenOrClose() {
  if (_currentState == State::OPEN) {
    StartRoutine(Swing(0, State::CLOSING, State::CLOSED));
  } else if (_currentState == State::CLOSED) {
    PlaySound(openClip);
    StartRoutine(Swing(_openStopPointRange.GetRandomValue(), State::OPENING, State::OPEN));
  }
}

Routine SimpleDoor::Swing(float target, State during, State after) {
  _currentState = during;
  float velocity = 0;
  while (!DoorMotion::AngleStep(_currentY, target, velocity, SPRING_SMOOTHNESS, MAX_SPEED_AUTO)) {
    DoorMotion::SetHingeAngle(pivot.Get(), static_cast<int>(axis), _currentY);
    co_await NextFrame();
  }
  // The loop ends before drawing its last step, so the final angle is written here.
  DoorMotion::SetHingeAngle(pivot.Get(), static_cast<int>(axis), _currentY);
  _currentState = after;
  if (after == State::CLOSED) PlaySound(closedClip);
}

void SimpleDoor::PlaySound(const AudioClipRef& clip) {
  AudioSource* source = audioSource.Get();
  if (!source || !clip) return;
  source->clip = clip;
  source->pitch = _pitchRange.GetRandomValue();
  source->Play();
}

}  // namespace lurk
