#pragma once
// The switch of the "Rumble" setting.
#include "game/ui/SettingSwitch.h"

namespace lurk {

class SwitchRumble : public SettingSwitch {
 protected:
  bool Setting() const override;
  void StoreSetting(bool value) override;
};

}  // namespace lurk
