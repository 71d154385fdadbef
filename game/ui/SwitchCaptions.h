#pragma once
// The switch of the "Captions" setting.
#include "game/ui/SettingSwitch.h"

namespace lurk {

class SwitchCaptions : public SettingSwitch {
 protected:
  bool Setting() const override;
  void StoreSetting(bool value) override;
};

}  // namespace lurk
