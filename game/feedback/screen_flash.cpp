#include "game/feedback/screen_flash.h"

#include <algorithm>

#include "engine/ui/ui.h"

namespace Quorral {

void ScreenFlash::Flash(const FeedbackTuning::Flash& f) {
  flash = f;
  age = 0;
  update();
}

float ScreenFlash::Opacity() const {
  if (!Flashing()) return 0;
  if (age < flash.rise) return flash.opacity * age / flash.rise;
  return flash.opacity * (1 - (age - flash.rise) / std::max(flash.fade, 1e-4f));
}

void ScreenFlash::update() {
  if (image) image->color = glm::vec4(glm::vec3(flash.colour), Opacity());
  if (Flashing()) age += static_cast<float>(time().unscaledDeltaTime);
}

}  // namespace Quorral
