#pragma once
// The monster player's walking body: its speeds follow its small or big form.
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

class SecondPlayerMovement : public SimplePlayerMovement {
 public:
  float runBigSpeed = 6;
  float walkBigSpeed = 3;
  float runSmallSpeed = 4;
  float walkSmallSpeed = 2;

  void SetSpeedProfile(bool isDuzadArizev);
};

}  // namespace lurk
