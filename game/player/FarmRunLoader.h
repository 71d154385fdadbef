#pragma once
// The farm's run meter: no run while the player carries something heavy.
#include "game/player/RunLoader.h"

namespace lurk {

class FarmRunLoader : public RunLoader {
 public:
  static constexpr const char* HEAVY_OBJECT_HINT = "cannot_run_cus_heavy_obj";
  void StartRun() override;
};

}  // namespace lurk
