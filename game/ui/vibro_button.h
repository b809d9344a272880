// VibroButton: the vibration switch (setting_switch.h), over the stored vibration setting.
#pragma once

#include "game/base/settings.h"
#include "game/ui/setting_switch.h"

namespace Quorral {

class VibroButton final : public SettingSwitch {
protected:
  bool Setting() const override { return Settings::VibrationEnabled(); }
  void Setting(bool value) override { Settings::VibrationEnabled(value); }
};

}  // namespace Quorral
