#include "game/ui/vibro_button.h"

#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "game/flow/settings.h"

namespace Quorral {

void VibroButton::ChangeImage() {
  if (targetImage) targetImage->sprite = Settings::VibrationEnabled() ? onImage : offImage;
}

void VibroButton::onTap() {
  Settings::VibrationEnabled(!Settings::VibrationEnabled());
  // The player's choice must survive the game being killed right after the tap.
  engine::Store::active().save();
  ChangeImage();
}

}  // namespace Quorral
