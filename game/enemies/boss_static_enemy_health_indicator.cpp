#include "game/enemies/boss_static_enemy_health_indicator.h"

#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace Quorral {

namespace {
constexpr float FILL_SECONDS = 0.15f;
}

void BossStaticEnemyHealthIndicator::Setup(engine::Node* newTarget) {
  target = newTarget;
  targeting = true;
}

void BossStaticEnemyHealthIndicator::UpdateFillAmount(float current, float max) {
  if (!fillingImage.present()) return;
  engine::tween::fill(*fillingImage, (max - current) / max, FILL_SECONDS);
}

void BossStaticEnemyHealthIndicator::Enable(bool enabled) {
  isShown = enabled;
  if (canvasGroup.present()) canvasGroup->set(enabled ? 1.0f : 0.0f, enabled);
  OnEnableAll.raise(enabled);
}

void BossStaticEnemyHealthIndicator::start() {
  camera = engine::Camera::main(scene());
  if (camera.present() && canvas.present()) canvas->setWorldCamera(*camera);
}

void BossStaticEnemyHealthIndicator::update() {
  if (!targeting || !target.present()) return;
  node().lookAt(target->position());
}

}  // namespace Quorral
