#include "game/base/settings.h"

#include "game/base/progress_store.h"

namespace Quorral {

bool Settings::VibrationEnabled() { return ProgressStore::current().getInt(VIBRATION, 1) == 1; }

void Settings::VibrationEnabled(bool value) { ProgressStore::current().setInt(VIBRATION, value ? 1 : 0); }

bool Settings::SoundEnabled() { return ProgressStore::current().getInt(SOUND, 1) == 1; }

void Settings::SoundEnabled(bool value) { ProgressStore::current().setInt(SOUND, value ? 1 : 0); }

}  // namespace Quorral
