/*
 * Swings a flap between shut and a random open angle. Start takes the angle from the hinge, and
 * OpenOrClose starts Swing from the two resting states, so a request in mid-swing does nothing.
 */
#include "game/world/MuteDoor.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "game/world/DoorMotion.h"

namespace lurk {

namespace {
constexpr const char* REMOVE_GLOW = "RemoveGlow";
}  // namespace

void MuteDoor::Start() { _currentY = std::fabs(DoorMotion::HingeAngle(pivot.Get(), static_cast<int>(axis))); }

void MuteDoor::OpenOrClose() {
  if (_currentState == State::OPEN) {
    StartRoutine(Swing(0, State::CLOSING, State::CLOSED));
  } else if (_currentState == State::CLOSED) {
    // Once opened the flap is no longer something to point out.
    if (Behaviour* g = glow.Get()) ComponentRegistry::Global().CallMethod(*g, REMOVE_GLOW);
    if (Behaviour* outline = myOutline.Get()) outline->SetEnabled(false);
    StartRoutine(Swing(_openStopPointRange.GetRandomValue(), State::OPENING, State::OPEN));
  }
}

Routine MuteDoor::Swing(float target, State during, State after) {
  _currentState = during;
  float velocity = 0;
  for (bool reached = false; !reached;) {
    // The hinge is written before the result is tested, so the exact final angle is applied in the
    // same frame that ends the swing.
    reached = DoorMotion::AngleStep(_currentY, target, velocity, SPRING_SMOOTHNESS, MAX_SPEED_AUTO);
    DoorMotion::SetHingeAngle(pivot.Get(), static_cast<int>(axis), straight ? _currentY : -_currentY);
    if (!reached) co_await NextFrame();
  }
  _currentState = after;
}

}  // namespace lurk
