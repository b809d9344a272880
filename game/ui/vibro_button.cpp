#include "game/ui/vibro_button.h"

#include "engine/ui/image.h"
#include "game/base/progress_store.h"
#include "game/base/settings.h"

namespace Quorral {

void VibroButton::ChangeImage() {
  if (targetImage) targetImage->sprite = Settings::VibrationEnabled() ? onImage : offImage;
}

void VibroButton::onTap() {
  Settings::VibrationEnabled(!Settings::VibrationEnabled());
  // The player's choice must survive the game being killed right after the tap.
  ProgressStore::current().save();
  ChangeImage();
}

}  // namespace Quorral
