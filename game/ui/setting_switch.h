// SettingSwitch: a switch of one stored setting, shown with one of two pictures. A tap turns the
// setting over, saves it at once (the player's choice must survive the game being killed right after
// the tap), shows it, and sounds the switch's click; it gives no haptic tick and raises no event.
// VibroButton and SoundButton are its two kinds.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"

namespace engine {
class Image;
}

namespace Quorral {

class SettingSwitch : public engine::Component, public engine::TapReceiver {
public:
  // Scene settings.
  engine::Ref<engine::Image> targetImage;
  engine::Sprite onImage;
  engine::Sprite offImage;

  void ChangeImage();

  void start() override { ChangeImage(); }
  void onTap() override;

protected:
  virtual bool Setting() const = 0;
  virtual void Setting(bool value) = 0;
};

}  // namespace Quorral
