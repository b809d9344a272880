#include "game/flow/settings.h"

#include "engine/store/store.h"

namespace Quorral {

bool Settings::VibrationEnabled() { return engine::Store::active().getInt(VIBRATION, 1) == 1; }

void Settings::VibrationEnabled(bool value) { engine::Store::active().setInt(VIBRATION, value ? 1 : 0); }

}  // namespace Quorral
