#pragma once
// The first player's breathing sway: only while standing still and not looking around.
#include "engine/core/Handle.h"
#include "game/player/SimplePerlinShake.h"

namespace lurk {

class TouchLookField;

class PerlinShake : public SimplePerlinShake {
 public:
  Handle<TouchLookField> touchLookField;

 protected:
  bool Wanted() const override;
};

}  // namespace lurk
