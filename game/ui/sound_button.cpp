#include "game/ui/sound_button.h"

#include "engine/audio/audio.h"
#include "game/base/settings.h"

namespace Quorral {

bool SoundButton::Setting() const { return Settings::SoundEnabled(); }

void SoundButton::Setting(bool value) {
  Settings::SoundEnabled(value);
  engine().system<engine::Audio>().setEnabled(value);
}

}  // namespace Quorral
