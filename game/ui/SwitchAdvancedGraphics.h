#pragma once
// The switch of the "Advanced Graphics" setting.
#include "game/ui/SettingSwitch.h"

namespace lurk {

class SwitchAdvancedGraphics : public SettingSwitch {
 protected:
  bool Setting() const override;
  void StoreSetting(bool value) override;
};

}  // namespace lurk
