#pragma once
// The switch of the "Hard Mode" setting.
#include "game/ui/SettingSwitch.h"

namespace lurk {

class SwitchHardMode : public SettingSwitch {
 protected:
  bool Setting() const override;
  void StoreSetting(bool value) override;
};

}  // namespace lurk
