#pragma once
// The monster player's head bob, with one set of amounts and speeds per form.
#include "game/player/SimpleMoveBob.h"

namespace lurk {

class MoveBobSecond : public SimpleMoveBob {
 public:
  float amountBig = 0.08f, amountRunningBig = 0.12f, angleCameraMultBig = 12;
  float animationSpeedBig = 2.5f, animationSpeedRunningBig = 2;
  float amountSmall = 0.03f, amountRunningSmall = 0.05f, angleCameraMultSmall = 6;
  float animationSpeedSmall = 5, animationSpeedRunningSmall = 4;

  void SetSpeedProfile(bool isDuzadArizev);
};

}  // namespace lurk
