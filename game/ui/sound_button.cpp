#include "game/ui/sound_button.h"

#include "engine/audio/audio.h"
#include "engine/ui/image.h"
#include "game/flow/progress_store.h"
#include "game/flow/settings.h"
#include "game/ui/switch_sound.h"

namespace Quorral {

void SoundButton::ChangeImage() {
  if (targetImage) targetImage->sprite = Settings::SoundEnabled() ? onImage : offImage;
}

void SoundButton::onTap() {
  const bool on = !Settings::SoundEnabled();
  Settings::SoundEnabled(on);
  // The player's choice must survive the game being killed right after the tap.
  ProgressStore::current().save();
  engine().system<engine::Audio>().setEnabled(on);
  ChangeImage();
  engine().system<engine::Audio>().play(SWITCH_SOUND);
}

}  // namespace Quorral
