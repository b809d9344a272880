#include "game/ui/setting_switch.h"

#include "engine/audio/audio.h"
#include "engine/ui/image.h"
#include "game/base/progress_store.h"
#include "game/ui/switch_sound.h"

namespace Quorral {

void SettingSwitch::ChangeImage() {
  if (targetImage) targetImage->sprite = Setting() ? onImage : offImage;
}

void SettingSwitch::onTap() {
  Setting(!Setting());
  ProgressStore::current().save();
  ChangeImage();
  engine().system<engine::Audio>().play(SWITCH_SOUND);  // silent when this tap switched the sound off
}

}  // namespace Quorral
