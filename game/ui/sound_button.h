// SoundButton: the sound switch beside the vibration switch (setting_switch.h), over the stored
// "Sound" setting; the audio service follows it at once.
#pragma once

#include "game/ui/setting_switch.h"

namespace Quorral {

class SoundButton final : public SettingSwitch {
protected:
  bool Setting() const override;
  void Setting(bool value) override;
};

}  // namespace Quorral
