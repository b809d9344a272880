// Settings: the player's two settings, vibration and sound, each on or off, kept in the bound store
// (progress_store.h). "Sound" is a key of our own beside the six the saved progress began with.
//   if (Settings::VibrationEnabled()) ...;  Settings::SoundEnabled(false);
// The setters do not save: the change reaches the disk with the store's next save (the switches
// save at once).
#pragma once

namespace Quorral {

class Settings {
public:
  Settings() = delete;

  static bool VibrationEnabled();  // on when the key is absent
  static void VibrationEnabled(bool value);
  static bool SoundEnabled();      // on when the key is absent
  static void SoundEnabled(bool value);

private:
  static constexpr const char* VIBRATION = "Vibration";
  static constexpr const char* SOUND = "Sound";
};

}  // namespace Quorral
