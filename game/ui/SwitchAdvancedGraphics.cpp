/*
 * Ties the switch to the stored advanced graphics flag; without a GameSettings instance it reads
 * off and storing does nothing.
 */
#include "game/ui/SwitchAdvancedGraphics.h"

#include "game/core/GameSettings.h"

namespace lurk {

bool SwitchAdvancedGraphics::Setting() const { return GameSettings::Instance && GameSettings::Instance->AdvancedGraphics(); }

void SwitchAdvancedGraphics::StoreSetting(bool value) {
  if (GameSettings::Instance) GameSettings::Instance->SetAdvancedGraphics(value);
}

}  // namespace lurk
