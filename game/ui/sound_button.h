// SoundButton: the sound switch, beside the vibration switch and like it. A tap turns the stored
// "Sound" setting over, saves it at once, tells the audio service and shows the setting with one of
// two pictures; switched on, it sounds the switch's click. It raises no event.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"

namespace engine {
class Image;
}

namespace Quorral {

class SoundButton : public engine::Component, public engine::TapReceiver {
public:
  // Scene settings.
  engine::Ref<engine::Image> targetImage;
  engine::Sprite onImage;
  engine::Sprite offImage;

  void ChangeImage();

  void start() override { ChangeImage(); }
  void onTap() override;
};

}  // namespace Quorral
