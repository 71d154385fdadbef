/*
 * Reads and stores the captions flag through GameSettings, showing off and dropping writes while
 * there is no instance.
 */
#include "game/ui/SwitchCaptions.h"

#include "game/core/GameSettings.h"

namespace lurk {

bool SwitchCaptions::Setting() const { return GameSettings::Instance && GameSettings::Instance->Captions(); }

void SwitchCaptions::StoreSetting(bool value) {
  if (GameSettings::Instance) GameSettings::Instance->SetCaptions(value);
}

}  // namespace lurk
