// ScreenFlash: a full-screen colour that flashes up and fades, on its own real-time clock (a restart
// that clears every tween cannot leave it half shown, and slow motion does not hold it up).
//
//   flash->Flash(tuning.lossFlash);   // on an Image that covers the screen and takes no taps
#pragma once

#include "engine/core/core.h"
#include "game/feedback/feedback_tuning.h"

namespace engine {
class Image;
}

namespace Quorral {

class ScreenFlash : public engine::Component {
public:
  engine::Ref<engine::Image> image;

  void Flash(const FeedbackTuning::Flash& flash);
  float Opacity() const;  // now
  bool Flashing() const { return age < flash.rise + flash.fade; }

  void update() override;

private:
  FeedbackTuning::Flash flash{.opacity = 0, .rise = 0, .fade = 0};
  float age = 0;  // real seconds since the flash began
};

}  // namespace Quorral
