#include "game/ui/vibro_button.h"

#include "engine/audio/audio.h"
#include "engine/ui/image.h"
#include "game/flow/progress_store.h"
#include "game/flow/settings.h"
#include "game/ui/switch_sound.h"

namespace Quorral {

void VibroButton::ChangeImage() {
  if (targetImage) targetImage->sprite = Settings::VibrationEnabled() ? onImage : offImage;
}

void VibroButton::onTap() {
  Settings::VibrationEnabled(!Settings::VibrationEnabled());
  // The player's choice must survive the game being killed right after the tap.
  ProgressStore::current().save();
  ChangeImage();
  engine().system<engine::Audio>().play(SWITCH_SOUND);
}

}  // namespace Quorral
