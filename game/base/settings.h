// Settings: the player's one setting, vibration on or off, kept in the bound store (progress_store.h).
//   if (Settings::VibrationEnabled()) ...;  Settings::VibrationEnabled(false);
// The setter does not save: the change reaches the disk with the store's next save.
#pragma once

namespace Quorral {

class Settings {
public:
  Settings() = delete;

  static bool VibrationEnabled();  // on when the key is absent
  static void VibrationEnabled(bool value);

private:
  static constexpr const char* VIBRATION = "Vibration";
};

}  // namespace Quorral
