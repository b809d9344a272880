// VibroButton: the vibration switch. A tap turns the stored setting over and shows it with one of two
// pictures; it gives no haptic tick and raises no event, and sounds the switch's click.
#pragma once

#include "engine/core/core.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"

namespace engine {
class Image;
}

namespace Quorral {

class VibroButton : public engine::Component, public engine::TapReceiver {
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
