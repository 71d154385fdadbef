/*
 * Backs the rumble switch with GameSettings, which may be absent: then reads give false, writes
 * nothing.
 */
#include "game/ui/SwitchRumble.h"

#include "game/core/GameSettings.h"

namespace lurk {

bool SwitchRumble::Setting() const { return GameSettings::Instance && GameSettings::Instance->Rumble(); }

void SwitchRumble::StoreSetting(bool value) {
  if (GameSettings::Instance) GameSettings::Instance->SetRumble(value);
}

}  // namespace lurk
