/*
 * Passes the hard mode flag between switch and GameSettings; with no instance it reads false and
 * writes vanish.
 */
#include "game/ui/SwitchHardMode.h"

#include "game/core/GameSettings.h"

namespace lurk {

bool SwitchHardMode::Setting() const { return GameSettings::Instance && GameSettings::Instance->HardMode(); }

void SwitchHardMode::StoreSetting(bool value) {
  if (GameSettings::Instance) GameSettings::Instance->SetHardMode(value);
}

}  // namespace lurk
