#pragma once
// The first player's head bob: its own rhythm and height while crouched and on a ladder.
#include "engine/core/Handle.h"
#include "game/player/SimpleMoveBob.h"

namespace lurk {

class Crouch;

class MoveBob : public SimpleMoveBob {
 public:
  Handle<Crouch> crouch;
  float amountClimb = 0.06f;
  float amountCrouch = 0.03f;
  float animationSpeedClimb = 4;
  float animationSpeedCrouch = 4;

 protected:
  void Targets(float& speed, float& height) const override;
};

}  // namespace lurk
