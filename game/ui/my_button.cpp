#include "game/ui/my_button.h"

#include "engine/audio/audio.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "game/base/settings.h"
#include "game/ui/switch_sound.h"

namespace Quorral {

namespace {
const glm::vec4 kEnabledTint(1, 1, 1, 1);
const glm::vec4 kDisabledTint(0.5f, 0.5f, 0.5f, 1);
}  // namespace

void MyButton::start() {
  image = getComponent<engine::Image>();
  interactable = true;
}

void MyButton::SetInteractable(bool value) {
  if (!image) image = getComponent<engine::Image>();
  interactable = value;
  if (image) image->color = value ? kEnabledTint : kDisabledTint;
}

void MyButton::onTap() {
  if (!interactable) return;
  OnClick.raise();
  if (Settings::VibrationEnabled()) engine().system<engine::Haptics>().play(engine::HapticPreset::LightImpact);
  engine().system<engine::Audio>().play(TAP_SOUND);
}

bool MyButton::HeldOnButton() const {
  auto* input = engine().findSystem<engine::Input>();
  auto* ui = engine().findSystem<engine::UiSystem>();
  if (!input || !ui || !input->pointerDown() || !interactable) return false;
  engine::Graphic* hit = ui->raycast(input->pointerPosition());
  return hit && (&hit->node() == &node() || hit->node().isDescendantOf(&node()));
}

void MyButton::update() {
  const bool held = HeldOnButton();
  if (held == pressedLook) return;
  pressedLook = held;
  const float s = held ? PRESSED_SCALE : 1.0f;
  node().setLocalScale(glm::vec3(s, s, 1));
}

}  // namespace Quorral
