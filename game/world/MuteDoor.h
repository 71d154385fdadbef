#pragma once
// A silent hinged flap with a highlight (the car's fuel flap): opened by the fuel button. Its
// first opening takes the highlight away.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"
#include "game/world/MovableDoor.h"

namespace lurk {

class GameObject;

class MuteDoor : public Behaviour {
 public:
  enum class State { OPENING = 0, CLOSING = 1, OPEN = 2, CLOSED = 3 };
  static constexpr float SPRING_SMOOTHNESS = 0.15f;
  static constexpr float MAX_SPEED_AUTO = 220;

  // Editor-set.
  MinMaxRange _openStopPointRange{78, 82};
  MovableDoor::Axis axis = MovableDoor::Axis::Y;
  bool straight = true;
  // The flap's highlight: told "RemoveGlow" by name, and the outline switched off.
  Handle<Behaviour> glow;
  Handle<Behaviour> myOutline;
  Handle<GameObject> pivot;

  State CurrentState() const { return _currentState; }
  float CurrentAngle() const { return _currentY; }
  void OpenOrClose();

  void Start() override;

 private:
  Routine Swing(float target, State during, State after);

  float _currentY = 0;
  State _currentState = State::CLOSED;
};

}  // namespace lurk
